// The back end is chosen by the form of the location alone, so that a file path never reaches
// libpq and a URL never becomes a file.
#include "server/draw_store.h"

#include "server/postgres_draw_store.h"
#include "server/sqlite_draw_store.h"

namespace k3 {

bool isPostgresUrl(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<DrawStore> DrawStore::open(const std::string& location, std::string& error) {
    return isPostgresUrl(location) ? openPostgresDrawStore(location, error)
                                   : openSqliteDrawStore(location, error);
}

}  // namespace k3
