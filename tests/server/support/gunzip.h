// A gzip stream unpacked with zlib, as a browser unpacks a reply.
#pragma once

#include <optional>
#include <string>

namespace k3::test {

// The unpacked bytes; nullopt when packed is not one whole gzip stream.
std::optional<std::string> gunzipped(const std::string& packed);

}  // namespace k3::test
