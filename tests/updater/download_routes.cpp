// The self-update's downloads, good and broken.
#include "tests/updater/download_routes.h"

namespace k3::test {

void addDownloadRoutes(httplib::Server& server, const std::string& body) {
    // The body is captured by value, so each handler keeps its own copy after this function
    // returns.
    server.Get("/good", [body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "application/octet-stream");
    });
    server.Get("/error500", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("server error", "text/plain");
    });
    // Content-Length announces the whole body. The first provider call, at offset 0, writes half
    // of it. The next call comes at a nonzero offset and returns false, which makes httplib drop
    // the connection, so the client receives fewer bytes than announced.
    server.Get("/truncated", [body](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) {
                                              return false;  // drop the connection halfway
                                          }
                                          sink.write(body.data(), body.size() / 2);
                                          return true;
                                      });
    });
    // The client must follow this redirect to receive /good's body.
    server.Get("/moved",
               [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/good"); });
}

}  // namespace k3::test
