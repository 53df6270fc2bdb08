// The back end is chosen by the form of the location alone, so that a file path never reaches
// libpq and a URL never becomes a file; the watch follows the same choice.
#include "server/store/open_store.h"

#include "server/store/local_draw_watch.h"
#include "server/store/postgres_draw_store.h"
#include "server/store/postgres_draw_watch.h"
#include "server/store/sqlite_draw_store.h"

namespace k3 {

bool isPostgresUrl(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<DrawStore> openDrawStore(const std::string& location, std::string& error,
                                         std::string_view source) {
    return isPostgresUrl(location) ? openPostgresDrawStore(location, error, source)
                                   : openSqliteDrawStore(location, error, source);
}

std::unique_ptr<DrawWatch> openDrawWatch(const std::string& location, std::string& error) {
    if (isPostgresUrl(location)) {
        return openPostgresDrawWatch(location, error);
    }
    return std::make_unique<LocalDrawWatch>(location);
}

}  // namespace k3
