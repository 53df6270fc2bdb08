// The draws in a PostgreSQL database, so that several k3drawd replicas on several machines
// serve one set of draws.
#pragma once

#include "server/store/draw_store.h"

#include <memory>
#include <string>
#include <string_view>

namespace k3 {

// Connects to the URL and creates the tables when missing; nullptr and a message (the URL
// without its password) when it cannot connect or write, or the tables have a later schema
// version, or the database is recorded for another source than a non-empty source
// (openDrawStore).
std::unique_ptr<DrawStore> openPostgresDrawStore(const std::string& url, std::string& error,
                                                 std::string_view source);

}  // namespace k3
