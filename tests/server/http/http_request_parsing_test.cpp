/*
 * Tests parseHttpRequest, which takes a raw request's bytes, the limits and the peer address, and
 * returns either an HttpRequest or an int status to refuse with. The default limits allow 8192
 * header bytes and 65536 body bytes; one byte more gives 431 or 413. Framing that could be read
 * more than one way, or a cut-off header or body, gives 400. An accepted request has its path
 * percent-decoded, its query split off, headers looked up case-blind, and HEAD reported as GET.
 */
#include "server/http/http_request_parsing.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

// Default-constructed limits: the values that the accepted and refused cases pin down.
const TransportLimits kLimits;

// Content-Length always matches the body exactly, so only the body's size decides the outcome.
std::string postOf(size_t bodyBytes) {
    return "POST /draw HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(bodyBytes) + "\r\n\r\n" +
           std::string(bodyBytes, 'A');
}

// A GET whose header, from after the request line to the blank line that ends it, is exactly
// bytes long.
std::string getWithHeaderOf(size_t bytes) {
    const std::string start = "Host: a\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    // The padding fills whatever the 16-byte start and the 4-byte end leave, so bytes must be at
    // least 20. For example, 8193 gives 8173 'p's.
    return "GET /newphase HTTP/1.1\r\n" + start + std::string(bytes - start.size() - end.size(), 'p') + end;
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    int status;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class HttpRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HttpRefusalTest, IsRefusedWithItsStatus) {
    const auto parsed = parseHttpRequest(GetParam().bytes, kLimits, "127.0.0.1");
    // An int alternative means the request was refused with that status.
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), GetParam().status);
}

// In ChunkedBodyOverTheLimit the chunk size 10001 is hexadecimal for 65537, the same length as the
// data that follows, so the decoded body is exactly one byte over the limit.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpRefusalTest,
    ::testing::Values(
        RefusalCase{"HeaderOneByteOverTheLimit", getWithHeaderOf(8193), 431},
        RefusalCase{"BodyOneByteOverTheLimit", postOf(65537), 413},
        // Refused on its Content-Length alone, before any of the body is there.
        RefusalCase{"AnnouncedBodyOverTheLimit",
                    "POST /draw HTTP/1.1\r\nHost: a\r\nContent-Length: 65537\r\n\r\n", 413},
        RefusalCase{"ChunkedBodyOverTheLimit",
                    "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n" +
                        std::string(65537, 'A') + "\r\n0\r\n\r\n",
                    413},
        RefusalCase{"NotHttp", "hello there\r\n\r\n", 400},
        RefusalCase{"BadContentLength", "POST /draw HTTP/1.1\r\nContent-Length: x\r\n\r\n", 400},
        RefusalCase{"TwoContentLengths",
                    "POST /draw HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        RefusalCase{"BrokenPercentEscape", "GET /down%zzload HTTP/1.1\r\nHost: a\r\n\r\n", 400},
        RefusalCase{"TargetThatIsNoPath", "GET newphase HTTP/1.1\r\nHost: a\r\n\r\n", 400},
        // What nginx refuses and Beast would take: the body of an unknown or non-final coding
        // would be read as the next request.
        RefusalCase{
            "UnknownTransferEncoding",
            "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\nGET /x HTTP/1.1\r\n\r\n", 400},
        RefusalCase{"ChunkedNotLast",
                    "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", 400},
        RefusalCase{
            "ChunkedTwice",
            "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"
            "\r\n0\r\n\r\n",
            400},
        RefusalCase{"NoHostOnHttp11", "GET /newphase HTTP/1.1\r\n\r\n", 400},
        RefusalCase{"TwoHosts", "GET /newphase HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        RefusalCase{"HeaderThatNeverEnds", "GET /newphase HTTP/1.1\r\nHost: a\r\n", 400},
        RefusalCase{"BodyShorterThanAnnounced",
                    "POST /draw HTTP/1.1\r\nContent-Length: 10\r\n\r\nDATA=", 400}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(HttpRequestParsingTest, TheLimitsThemselvesAreAccepted) {
    const auto header = parseHttpRequest(getWithHeaderOf(8192), kLimits, "127.0.0.1");
    ASSERT_TRUE(std::holds_alternative<HttpRequest>(header));
    EXPECT_EQ(std::get<HttpRequest>(header).path, "/newphase");

    const auto body = parseHttpRequest(postOf(65536), kLimits, "127.0.0.1");
    ASSERT_TRUE(std::holds_alternative<HttpRequest>(body));
    // The largest allowed body comes back whole.
    EXPECT_EQ(std::get<HttpRequest>(body).body, std::string(65536, 'A'));
}

TEST(HttpRequestParsingTest, TheRoutesGetAPlainRequest) {
    const auto parsed = parseHttpRequest(
        "HEAD /download/k3%201.5.bin?from=window HTTP/1.1\r\nHost: a\r\nX-Token: Secret\r\n\r\n", kLimits,
        "127.0.0.2");
    ASSERT_TRUE(std::holds_alternative<HttpRequest>(parsed));
    const HttpRequest& request = std::get<HttpRequest>(parsed);
    // HEAD is reported to the routes as GET.
    EXPECT_EQ(request.method, "GET");
    // %20 is decoded to a space and the query is split off the path.
    EXPECT_EQ(request.path, "/download/k3 1.5.bin");
    EXPECT_EQ(request.query, "from=window");
    EXPECT_EQ(request.header("x-token"), "Secret");
    EXPECT_EQ(request.header("X-TOKEN"), "Secret");
    // A missing header reads as an empty string.
    EXPECT_EQ(request.header("Authorization"), "");
    // The client address comes from the third argument, not from any header.
    EXPECT_EQ(request.clientAddress, "127.0.0.2");
}

// The forms nginx passes on are still taken.
TEST(HttpRequestParsingTest, ChunkedBodiesAndHostlessHttp10AreTaken) {
    // "Chunked " with a capital letter and a trailing blank is still accepted, and HTTP/1.0 needs
    // no Host.
    for (const std::string bytes :
         {"POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: Chunked \r\n\r\n5\r\nDATA=\r\n0\r\n\r\n",
          "GET /newphase HTTP/1.0\r\n\r\n"}) {
        EXPECT_TRUE(std::holds_alternative<HttpRequest>(parseHttpRequest(bytes, kLimits, "127.0.0.1")))
            << bytes;
    }
}

// The limits are taken from the argument: 11 > 10 gives 413, exactly 10 is accepted, and 1025 >
// 1024 gives 431.
TEST(HttpRequestParsingTest, OtherLimitsAreHeld) {
    TransportLimits small;
    small.maxBodyBytes = 10;
    small.maxHeaderBytes = 1024;
    EXPECT_EQ(std::get<int>(parseHttpRequest(postOf(11), small, "127.0.0.1")), 413);
    EXPECT_TRUE(std::holds_alternative<HttpRequest>(parseHttpRequest(postOf(10), small, "127.0.0.1")));
    EXPECT_EQ(std::get<int>(parseHttpRequest(getWithHeaderOf(1025), small, "127.0.0.1")), 431);
}

}  // namespace
}  // namespace k3
