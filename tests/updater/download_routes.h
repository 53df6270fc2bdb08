// The downloads the self-update tests serve from a loopback server.
#pragma once

#include <httplib.h>

#include <string>

namespace k3::test {

// Download routes for the updater: /good (the body with its length), /empty, /error500
// (a body with status 500), /truncated (announces the body but sends only half) and /moved
// (a redirect to /good).
void addDownloadRoutes(httplib::Server& server, const std::string& body);

}  // namespace k3::test
