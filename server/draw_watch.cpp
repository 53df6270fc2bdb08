// The watch follows the store's back end, chosen by the same form of the location.
#include "server/draw_watch.h"

#include "server/draw_store.h"
#include "server/local_draw_watch.h"
#include "server/postgres_draw_watch.h"

namespace k3 {

std::unique_ptr<DrawWatch> DrawWatch::open(const std::string& location, std::string& error) {
    if (isPostgresUrl(location)) {
        return openPostgresDrawWatch(location, error);
    }
    return std::make_unique<LocalDrawWatch>();
}

}  // namespace k3
