/*
 * Builds the init URLs: the primary from the service host and primary port unless a non-empty
 * override replaces it whole, the no-argument form taking the build's host and the environment
 * variable.
 */
#include "service/init_endpoints.h"

#include "service/protocol_constants.h"

#include <cstdlib>

#ifndef K3_SERVICE_HOST
#define K3_SERVICE_HOST "127.0.0.1"
#endif

namespace k3 {

std::string primaryInitUrl(std::string_view serviceHost, const char* override) {
    if (override != nullptr && *override != '\0') {
        return override;
    }
    return "http://" + std::string(serviceHost) + ":" + std::to_string(kPrimaryInitPort) + "/appinit.php";
}

std::string primaryInitUrl() { return primaryInitUrl(K3_SERVICE_HOST, std::getenv(kInitUrlVariable)); }

std::string fallbackInitUrl() { return "http://127.0.0.1:" + std::to_string(kFallbackInitPort) + "/"; }

}  // namespace k3
