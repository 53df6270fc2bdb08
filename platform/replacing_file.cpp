// The temporary file's name beside the target, the parts of the replacement every system
// shares, and the clean-up after writers that died before their commit.
#include "platform/replacing_file.h"

#include "platform/replacing_file_names.h"

#include <algorithm>
#include <system_error>

namespace k3 {

namespace fs = std::filesystem;

fs::path::string_type temporaryPrefix(const fs::path& target) {
    // A dot in front keeps the temporary file out of the user's sight.
    fs::path::string_type prefix = fs::path(".").native();
    prefix += target.filename().native();
    prefix += fs::path(".tmp-").native();
    return prefix;
}

fs::path folderOf(const fs::path& target) {
    const fs::path parent = target.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

namespace {

bool isAsciiLetterOrDigit(fs::path::value_type c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isTemporaryName(const fs::path::string_type& name, const fs::path::string_type& prefix) {
    if (name.size() != prefix.size() + kTemporaryUniqueLength || !name.starts_with(prefix)) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), isAsciiLetterOrDigit);
}

}  // namespace

bool replaceFileContent(const fs::path& target, std::string_view bytes) {
    ReplacingFile file(target);
    return file.write(bytes) && file.commit();
}

void removeStaleTemporaries(const fs::path& target) {
    const fs::path::string_type prefix = temporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator entry(folderOf(target), error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;  // a file that cannot be looked at or removed is left
        if (isTemporaryName(entry->path().filename().native(), prefix) &&
            entry->symlink_status(ignored).type() == fs::file_type::regular) {
            fs::remove(entry->path(), ignored);
        }
    }
}

}  // namespace k3
