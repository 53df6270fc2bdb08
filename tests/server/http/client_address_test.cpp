/*
 * Tests forwardedClient, which picks the client address from proxy headers, and canonicalAddress,
 * which rewrites an address in one standard form. x-real-ip wins over x-forwarded-for, and only
 * the last hop of x-forwarded-for counts. Blanks are trimmed and IPv4-mapped IPv6 becomes plain
 * IPv4. A value that is not an address gives nullopt rather than falling back to another header or
 * hop.
 */
#include "server/http/client_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace k3 {
namespace {

struct ForwardedCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> client;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const ForwardedCase& forwarded, std::ostream* out) { *out << forwarded.name; }

class ForwardedClientTest : public ::testing::TestWithParam<ForwardedCase> {};

TEST_P(ForwardedClientTest, NamesTheClientTheProxyAdded) {
    HttpRequest request;
    request.headers = GetParam().headers;
    EXPECT_EQ(forwardedClient(request), GetParam().client);
}

// The last argument names each instance after its case, so every name must be a valid test-name
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Headers, ForwardedClientTest,
    ::testing::Values(
        ForwardedCase{"None", {}, std::nullopt},
        ForwardedCase{"RealIp", {{"x-real-ip", "203.0.113.7"}}, "203.0.113.7"},
        ForwardedCase{"RealIpWithBlanks", {{"x-real-ip", " 203.0.113.7 "}}, "203.0.113.7"},
        ForwardedCase{"RealIpBeforeForwardedFor",
                      {{"x-forwarded-for", "198.51.100.1"}, {"x-real-ip", "203.0.113.7"}},
                      "203.0.113.7"},
        ForwardedCase{
            "LastHopOnly", {{"x-forwarded-for", "10.9.9.9, 198.51.100.1,198.51.100.2"}}, "198.51.100.2"},
        ForwardedCase{"OneHop", {{"x-forwarded-for", "198.51.100.1"}}, "198.51.100.1"},
        ForwardedCase{"Ipv6", {{"x-real-ip", "2001:db8::1"}}, "2001:db8::1"},
        ForwardedCase{"Ipv4MappedIsIpv4", {{"x-real-ip", "::ffff:192.0.2.5"}}, "192.0.2.5"},
        ForwardedCase{"NotAnAddress", {{"x-real-ip", "somebody"}}, std::nullopt},
        ForwardedCase{"LastHopNotAnAddress", {{"x-forwarded-for", "198.51.100.1, unknown"}}, std::nullopt},
        ForwardedCase{"EmptyLastHop", {{"x-forwarded-for", "198.51.100.1,"}}, std::nullopt}),
    [](const ::testing::TestParamInfo<ForwardedCase>& instance) { return std::string(instance.param.name); });

TEST(CanonicalAddressTest, WritesAddressesAsConnectionsAreWritten) {
    EXPECT_EQ(canonicalAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(canonicalAddress("::FFFF:127.0.0.1"), "127.0.0.1");
    // Hex digits are lowercased and the run of zero groups is compressed.
    EXPECT_EQ(canonicalAddress("2001:DB8:0:0::1"), "2001:db8::1");
    // An octet above 255 makes the whole string invalid.
    EXPECT_EQ(canonicalAddress("127.0.0.256"), std::nullopt);
    EXPECT_EQ(canonicalAddress(""), std::nullopt);
    EXPECT_EQ(canonicalAddress("localhost"), std::nullopt);
}

}  // namespace
}  // namespace k3
