// The parts of a request the parser holds until they are whole are bounded, not only the header:
// a chunk's size line with its extensions and the trailer after the last chunk. Unbounded, one
// client sending an endless trailer made k3drawd hold 760 MB within its request time. Found by
// the raw-request fuzz target.
#include "server/http/http_request_parsing.h"
#include "tests/server/support/raw_connection.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <variant>

namespace k3 {
namespace {

using namespace std::chrono_literals;

const TransportLimits kLimits;
const size_t kRoom = maxUnparsedBytes(kLimits);
const std::string kChunkedPost = "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";

// A trailer field, with the blank line that ends the trailer, of exactly bytes bytes.
std::string trailerOf(size_t bytes) {
    const std::string start = "X-Pad: ";
    const std::string end = "\r\n\r\n";
    return start + std::string(bytes - start.size() - end.size(), 'p') + end;
}

// The last chunk's line "0\r\n" and the trailer after it are held together.
TEST(UnparsedRequestLimitTest, ATrailerThatFillsTheRoomIsRead) {
    const auto parsed = parseHttpRequest(kChunkedPost + "0\r\n" + trailerOf(kRoom - 3), kLimits, "127.0.0.1");
    ASSERT_TRUE(std::holds_alternative<HttpRequest>(parsed));
    EXPECT_EQ(std::get<HttpRequest>(parsed).header("X-Pad").size(), kRoom - 3 - 11);
}

struct RefusalCase {
    const char* name;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class UnparsedPartRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(UnparsedPartRefusalTest, IsRefusedWith431) {
    const auto parsed = parseHttpRequest(GetParam().bytes, kLimits, "127.0.0.1");
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), 431);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, UnparsedPartRefusalTest,
    ::testing::Values(RefusalCase{"TrailerOneByteOver", kChunkedPost + "0\r\n" + trailerOf(kRoom - 2)},
                      RefusalCase{"EndlessTrailer",
                                  kChunkedPost + "0\r\nX-Pad: " + std::string(4 * kRoom, 'p')},
                      RefusalCase{"ChunkExtensionOver", kChunkedPost + "5;x=" + std::string(kRoom, 'a') +
                                                            "\r\nDATA=\r\n0\r\n\r\n"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(UnparsedRequestLimitTest, AServiceGivenAnEndlessTrailerRefusesItAtOnce) {
    test::TempDir dir;
    test::DrawdProcess service({"--db", dir.file("draws.sqlite3")});
    ASSERT_TRUE(service.isRunning()) << service.error();
    test::RawConnection connection(service.port());
    // Exactly what the service holds, so that nothing is left unread when it closes; before the
    // limit it waited for more until the request time (10 s) ran out and answered 408.
    ASSERT_TRUE(connection.send(kChunkedPost + "0\r\nX-Pad: " + std::string(kRoom - 10, 'p')));
    const std::string reply = connection.readUntilClosed(30s);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 431 ")) << reply;
}

}  // namespace
}  // namespace k3
