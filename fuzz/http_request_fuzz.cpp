// A raw HTTP request as k3drawd's connections read it: Beast's parser under the service's limits
// and the plain request the routes are given. The first byte picks the limits (the service's own
// or small ones that fuzzed requests reach often); the rest is the request.
#include "fuzz/fuzz_input.h"
#include "server/http/http_request_parsing.h"

#include <string>
#include <variant>

using namespace k3;

namespace {

constexpr const char* kClient = "127.0.0.1";
// Any complete request after the first, as a keep-alive client sends the next one.
constexpr std::string_view kNextRequest = "GET /newphase HTTP/1.1\r\nHost: a\r\n\r\n";

TransportLimits limitsFor(uint8_t choice) {
    TransportLimits limits;
    if (choice % 2 == 1) {
        limits.maxHeaderBytes = 256;
        limits.maxBodyBytes = 64;
    }
    return limits;
}

bool isLowerCase(const std::string& name) {
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            return false;
        }
    }
    return true;
}

void checkRequest(const HttpRequest& request, const TransportLimits& limits) {
    fuzz::require(!request.method.empty() && request.method != "HEAD", "a method, HEAD read as GET");
    fuzz::require(request.path.starts_with('/'), "the path starts with a slash");
    fuzz::require(request.body.size() <= limits.maxBodyBytes, "the body is within its limit");
    fuzz::require(request.clientAddress == kClient, "the client address is kept");
    size_t headerBytes = 0;
    for (const auto& [name, value] : request.headers) {
        fuzz::require(!name.empty() && isLowerCase(name), "header names are in lower case");
        fuzz::require(request.header(name).data() != nullptr, "every header is found by its name");
        headerBytes += name.size() + value.size();
    }
    // The trailer of a chunked body joins the header fields; it is held to the room for unparsed
    // bytes rather than to the header's limit.
    fuzz::require(headerBytes <= limits.maxHeaderBytes + maxUnparsedBytes(limits),
                  "the header and the trailer are within their limits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const TransportLimits limits = limitsFor(data[0]);
    const std::string bytes(fuzz::asText(data + 1, size - 1));
    const std::variant<HttpRequest, int> parsed = parseHttpRequest(bytes, limits, kClient);
    if (const int* status = std::get_if<int>(&parsed)) {
        fuzz::require(*status == 400 || *status == 413 || *status == 431, "a refusal is 400, 413 or 431");
        return 0;
    }
    const HttpRequest& request = std::get<HttpRequest>(parsed);
    checkRequest(request, limits);
    // A complete request ends where it ends: what a pipelining client sends next changes nothing.
    const std::variant<HttpRequest, int> followed =
        parseHttpRequest(bytes + std::string(kNextRequest), limits, kClient);
    const HttpRequest* first = std::get_if<HttpRequest>(&followed);
    fuzz::require(first != nullptr && first->method == request.method && first->path == request.path &&
                      first->query == request.query && first->headers == request.headers &&
                      first->body == request.body,
                  "the bytes after a complete request do not change it");
    return 0;
}
