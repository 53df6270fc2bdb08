/*
 * Checks how the start-up URLs are built. The primary URL puts the service host into an http URL
 * on port 19300 with the path /appinit.php. A null or empty override counts as unset; any other
 * override is used whole. The fallback is a fixed local URL on port 19200 and is InitEndpoints'
 * default.
 */
#include "service/init_endpoints.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

struct EndpointCase {
    const char* host;
    const char* override;
    const char* url;
};

// A null override prints as (unset), since a null char pointer cannot be streamed.
void PrintTo(const EndpointCase& c, std::ostream* out) {
    *out << c.host << " " << (c.override ? c.override : "(unset)");
}

class PrimaryInitUrlTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(PrimaryInitUrlTest, ServiceHostOrTheWholeOverride) {
    EXPECT_EQ(primaryInitUrl(GetParam().host, GetParam().override), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PrimaryInitUrlTest,
    ::testing::Values(EndpointCase{"127.0.0.1", nullptr, "http://127.0.0.1:19300/appinit.php"},
                      EndpointCase{"draws.example", nullptr, "http://draws.example:19300/appinit.php"},
                      EndpointCase{"127.0.0.1", "", "http://127.0.0.1:19300/appinit.php"},
                      EndpointCase{"127.0.0.1", "http://10.0.0.5:8080/", "http://10.0.0.5:8080/"}));

TEST(FallbackInitUrlTest, IsTheLocalDrawServiceOnItsDefaultPort) {
    EXPECT_EQ(fallbackInitUrl(), "http://127.0.0.1:19200/");
    EXPECT_EQ(InitEndpoints{}.fallback, "http://127.0.0.1:19200/");
}

}  // namespace
}  // namespace k3
