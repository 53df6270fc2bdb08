// The watch of a PostgreSQL database that several replicas share: on a connection of its own it
// listens for the writes of every replica and holds the writer role as a session advisory lock,
// which the database lets go when the connection ends, however the replica died.
#pragma once

#include "server/store/draw_watch.h"

#include <memory>
#include <string>

namespace k3 {

// nullptr and a message (the URL without its password) when it cannot connect or listen.
std::unique_ptr<DrawWatch> openPostgresDrawWatch(const std::string& url, std::string& error);

}  // namespace k3
