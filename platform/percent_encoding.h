// Percent-escaping of bytes, one codec for every reader and writer of it: the protocol's request
// text, request paths, operators' form fields and connection URLs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace k3 {

// Percent-encodes every byte except ASCII letters, digits and "-._~" (upper-case hex digits).
std::string urlEscape(std::string_view text);

// Undoes any percent-encoding; nullopt when a "%" is not followed by two hexadecimal digits
// (either case). A "+" stays a "+".
std::optional<std::string> percentDecode(std::string_view text);

// The same for a text whose malformed escapes are no error: such a "%" is kept as it is.
std::string percentDecodeKeepingMalformed(std::string_view text);

// A form field (application/x-www-form-urlencoded): "+" stands for a space, "%2B" for a "+";
// nullopt for a malformed escape, as percentDecode.
std::optional<std::string> formDecode(std::string_view text);

}  // namespace k3
