// The password is read at each start, so that a changed credential takes effect with a restart.
#include "server/app/database_location.h"

#include "platform/secret_file.h"
#include "server/store/connection_password.h"
#include "server/store/open_store.h"

namespace k3 {
namespace {

// "host=db password=…": a word of letters and underscores, then '='. A SQLite file whose name
// starts so is still reached by a path that starts otherwise ("./host=db").
bool looksLikeKeywords(std::string_view db) {
    const size_t start = db.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    const size_t wordEnd = db.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", start);
    const size_t equals = wordEnd == start ? std::string_view::npos : db.find_first_not_of(" \t", wordEnd);
    return equals != std::string_view::npos && db[equals] == '=';
}

}  // namespace

std::optional<std::string> databaseLocation(const std::string& db, const std::string& passwordFile,
                                            std::string& error) {
    // Never echoed: the text may hold a password.
    if (looksLikeKeywords(db)) {
        error =
            "--db takes a SQLite file or a postgresql:// URL, not a key=value connection string; "
            "give the URL, and the password with --db-password-file";
        return std::nullopt;
    }
    if (passwordFile.empty()) {
        return db;
    }
    if (!isPostgresUrl(db)) {
        error = "--db-password-file is for a postgresql:// database, not " + db;
        return std::nullopt;
    }
    const Result<std::string> password = readSecretFile(passwordFile, "database password");
    if (!password.ok()) {
        error = password.error();
        return std::nullopt;
    }
    return withPassword(db, password.value());
}

}  // namespace k3
