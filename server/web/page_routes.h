// The page for browsers: GET / and its static files, the JSON API under /api/ and the event
// stream at /events. Every reply comes from the snapshot the page feed made when the draws last
// changed, so a viewer costs no computing; the API's replies carry ETags and a matching
// If-None-Match gets 304.
#pragma once

#include "server/http/http_exchange.h"

namespace k3 {

class PageFeed;

class PageRoutes {
public:
    explicit PageRoutes(PageFeed& feed);

    HttpReply page(const HttpRequest& request) const;        // GET /
    HttpReply file(const HttpRequest& request) const;        // GET /sw.js, /favicon.ico, /static/NAME, ...
    HttpReply api(const HttpRequest& request) const;         // GET /api/...
    HttpReply events(const HttpRequest& request) const;      // GET /events

private:
    PageFeed& m_feed;
};

}  // namespace k3
