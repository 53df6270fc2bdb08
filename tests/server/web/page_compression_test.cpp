// gzip of the page's replies: what a browser unpacks is the body, and who is sent gzip at all.
#include "server/web/page_compression.h"

#include "tests/server/support/gunzip.h"

#include <gtest/gtest.h>

#include <string>

namespace k3 {
namespace {

// Five hundred entries whose periods cycle through 82 values give JSON that repeats a lot, which
// is what the tenfold check below counts on.
TEST(PageCompression, GzippedBytesUnpackToTheBodyAndAreSmaller) {
    std::string json = R"({"draws":[)";
    for (int i = 0; i < 500; ++i) json += R"({"period":"20261213)" + std::to_string(100 + i % 82) + R"(","numbers":"1,3,5"},)";
    json += "{}]}";
    // The Chinese text is repeated four times so that there is enough repetition for gzip to beat
    // its own header and trailer.
    const std::string utf8 = "吉林快三 开奖与计划 正在开奖…… 连接中断";
    for (const std::string& body : {json, utf8 + utf8 + utf8 + utf8}) {
        const std::string packed = gzipped(body);
        ASSERT_FALSE(packed.empty());
        EXPECT_LT(packed.size(), body.size());
        // The test's gunzipped accepts only one whole stream, so the reply has to be exactly one
        // gzip stream with nothing after it.
        EXPECT_EQ(test::gunzipped(packed), body);
    }
    EXPECT_LT(gzipped(json).size() * 10, json.size()) << "repetitive JSON packs well";
}

// An empty result is the sign to send the body as it is: empty input, a two-byte body and 64 bytes
// of noise all come out no smaller.
TEST(PageCompression, NothingWhenGzipWouldNotBeSmaller) {
    EXPECT_EQ(gzipped(""), "");
    EXPECT_EQ(gzipped("{}"), "");
    std::string noise;
    unsigned state = 7;
    // A fixed-seed linear congruential sequence, so the noise is the same on every run and the
    // test cannot flicker.
    for (int i = 0; i < 64; ++i) noise += static_cast<char>((state = state * 1103515245U + 12345U) >> 16);
    EXPECT_EQ(gzipped(noise), "");
}

// One Accept-Encoding header value and whether it should get gzip.
struct AcceptCase {
    const char* header;
    bool gzip;
};

class AcceptsGzip : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptsGzip, AsTheHeaderSays) {
    EXPECT_EQ(acceptsGzip(GetParam().header), GetParam().gzip) << '"' << GetParam().header << '"';
}

// Tokens match without regard to case or surrounding spaces, any positive q accepts, and * stands
// for gzip. q=0 refuses in any spelling, an explicit gzip;q=0 wins over a later *, and gzipped is
// not the gzip token.
INSTANTIATE_TEST_SUITE_P(Headers, AcceptsGzip,
                         ::testing::Values(AcceptCase{"gzip, deflate, br, zstd", true},  // Chromium's
                                           AcceptCase{"gzip", true}, AcceptCase{"GZIP", true},
                                           AcceptCase{" deflate ,gzip ", true},
                                           AcceptCase{"gzip;q=0.5", true}, AcceptCase{"gzip; q=1", true},
                                           AcceptCase{"*", true}, AcceptCase{"br, *;q=0.1", true},
                                           AcceptCase{"", false}, AcceptCase{"identity", false},
                                           AcceptCase{"deflate, br", false}, AcceptCase{"gzip;q=0", false},
                                           AcceptCase{"gzip; q=0.000", false}, AcceptCase{"gzip;q=0, *", false},
                                           AcceptCase{"*;q=0", false}, AcceptCase{"gzipped", false}));

}  // namespace
}  // namespace k3
