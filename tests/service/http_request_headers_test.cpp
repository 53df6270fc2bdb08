// The bytes of the requests as they leave, as a server reading the socket itself sees them.
#include "service/http_request.h"

#include "platform/text.h"
#include "tests/service/raw_request_server.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

using test::RawRequestServer;

// Header lines of a raw request, without the request line and the Host header curl adds.
std::vector<std::string> headerLines(const std::string& request) {
    // Keeps everything before the first blank line and splits it at CRLF. Index 0 is the request
    // line and is skipped. Host is dropped, so the expected lists need no host or port.
    std::vector<std::string> lines = splitText(request.substr(0, request.find("\r\n\r\n")), "\r\n");
    std::vector<std::string> headers;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].starts_with("Host:")) {
            headers.push_back(lines[i]);
        }
    }
    return headers;
}

// Gives everything after the first CRLF CRLF; the 4 skips that blank line itself.
std::string bodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// The expected length is that of the body: 5 for DATA=, 8 for GETRAND? and 10 for the digits, 23
// in all. That line comes after the whole shared header list.
TEST(HttpRequest, PostSendsTheSevenHeadersInOrderThenTheBody) {
    RawRequestServer server;
    EXPECT_EQ(httpPost(server.url(), "DATA=GETRAND?1494000000", {}), "ok");
    const std::string request = server.request();
    EXPECT_TRUE(request.starts_with("POST /raw HTTP/1.1\r\n")) << request;
    std::vector<std::string> expected = kServiceRequestHeaders;
    expected.push_back("Content-Length: 23");
    EXPECT_EQ(headerLines(request), expected) << request;
    EXPECT_EQ(bodyOf(request), "DATA=GETRAND?1494000000");
}

// The GET sends the shared list minus its last entry, and nothing else of its own.
TEST(HttpRequest, GetSendsAllButTheLastHeader) {
    RawRequestServer server;
    EXPECT_EQ(httpGet(server.url(), {}), "ok");
    const std::string request = server.request();
    EXPECT_TRUE(request.starts_with("GET /raw HTTP/1.1\r\n")) << request;
    const std::vector<std::string> expected(kServiceRequestHeaders.begin(), kServiceRequestHeaders.end() - 1);
    EXPECT_EQ(headerLines(request), expected) << request;
}

TEST(HttpRequest, FetchSendsNoHeadersOfOurs) {
    RawRequestServer server;
    EXPECT_EQ(fetchUrl(server.url(), {}), "ok");
    const std::string request = server.request();
    EXPECT_TRUE(request.starts_with("GET /raw HTTP/1.1\r\n")) << request;
    // Only curl's own Accept remains.
    EXPECT_EQ(headerLines(request), std::vector<std::string>{"Accept: */*"}) << request;
}

// A 200000-byte body has to reach the server whole in the one request. No Expect line may appear
// anywhere in it, so the server is never asked for leave before the body.
TEST(HttpRequest, LargeBodyGoesOutWholeWithoutAnExpectHeader) {
    RawRequestServer server;
    const std::string body = "DATA=" + std::string(200000, 'A');
    EXPECT_EQ(httpPost(server.url(), body, {}), "ok");
    const std::string request = server.request();
    EXPECT_EQ(bodyOf(request), body);
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
}

}  // namespace
}  // namespace k3
