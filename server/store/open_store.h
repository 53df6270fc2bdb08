// Opens the store and its watch for a location: a PostgreSQL database for a postgresql:// or
// postgres:// URL, else a SQLite file at that path.
#pragma once

#include "server/store/draw_store.h"
#include "server/store/draw_watch.h"

#include <memory>
#include <string>
#include <string_view>

namespace k3 {

// Whether the location names a PostgreSQL database rather than a SQLite file.
bool isPostgresUrl(std::string_view location);

// The store at location, its tables created when missing; nullptr and a message (without a
// password) when it cannot be opened for writing. A service names its source of draws ("random"
// or "feed"): a database without one is recorded for it, one recorded for the other is refused.
// The operator's commands name none.
std::unique_ptr<DrawStore> openDrawStore(const std::string& location, std::string& error,
                                         std::string_view source = {});

// The watch of the store at location; nullptr and a message when it cannot be set up.
std::unique_ptr<DrawWatch> openDrawWatch(const std::string& location, std::string& error);

}  // namespace k3
