// The password is read at each start, so that a changed credential takes effect with a restart.
#include "server/app/database_location.h"

#include "platform/secret_file.h"
#include "server/store/connection_password.h"
#include "server/store/open_store.h"

namespace k3 {

std::optional<std::string> databaseLocation(const std::string& db, const std::string& passwordFile,
                                            std::string& error) {
    if (passwordFile.empty()) {
        return db;
    }
    if (!isPostgresUrl(db)) {
        error = "--db-password-file is for a postgresql:// database, not " + db;
        return std::nullopt;
    }
    const std::optional<std::string> password = readSecretFile(passwordFile, "database password", error);
    if (!password) {
        return std::nullopt;
    }
    return withPassword(db, *password);
}

}  // namespace k3
