// Every address the draw service answers, in one table: the protocol on its POST endpoints, the
// newest-period probe, the pages, the page for browsers with its API and event stream, the update
// download and the health check. A new route is one
// row, and the row says whether its answer may wait on the store (then it is made on a worker).
// The health check never waits on the store: it answers from the state the store's users keep.
#pragma once

#include "server/http/http_exchange.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

class DrawFeed;
class PageRoutes;
class ProtocolEndpoint;

struct OfferedFile {
    std::string name;     // served as /download/NAME
    std::string content;  // empty name: nothing offered
};

class ServiceRoutes : public RequestHandler {
public:
    ServiceRoutes(DrawFeed& feed, ProtocolEndpoint& endpoint, PageRoutes& page, OfferedFile offer);
    ServiceRoutes(const ServiceRoutes&) = delete;
    ServiceRoutes& operator=(const ServiceRoutes&) = delete;

    HttpAnswer answer(HttpRequest request) override;
    // A refused oversized body still gets the protocol's own reply, so the client can read it.
    HttpReply refusal(int status, std::string_view target) override;

private:
    struct Route {
        std::string_view method;  // empty: any method
        std::string_view path;    // ending in "/": every path under it
        RouteLabel label;         // what its requests count as
        std::function<HttpAnswer(HttpRequest&)> answer;
    };

    const Route* find(const HttpRequest& request) const;
    // The call is opened here, once; only a call whose function reads the store goes to a worker.
    HttpAnswer protocol(const HttpRequest& request) const;
    HttpReply newestPeriod() const;
    HttpReply advertPage() const;
    // From the held draws on the connection's thread, else from the store on a worker.
    HttpAnswer history() const;
    HttpReply historyPage() const;
    HttpReply download(const HttpRequest& request) const;
    // 200 while the store can be used, else 503; the reason only on the operator's side.
    HttpReply health() const;

    DrawFeed& m_feed;
    ProtocolEndpoint& m_endpoint;
    const std::string m_offerName;
    // One copy, which every download in flight shares until its write ends.
    const std::shared_ptr<const std::string> m_offerContent;
    std::vector<Route> m_routes;
};

}  // namespace k3
