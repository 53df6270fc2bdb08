// Headers every reply of the service carries, whatever route made it (a refusal, an error page
// and the head of an event stream too): a browser never guesses a type other than the one
// given, and an HTML reply without a policy of its own runs no script and loads nothing.
#pragma once

#include "server/http/http_exchange.h"

#include <string_view>

namespace k3 {

// For an HTML reply without its own: inline styles (the pages are styled inline), no script, no
// fetch, no form, no base.
inline constexpr std::string_view kDefaultHtmlPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; "
    "base-uri 'none'; form-action 'none'";

// Adds X-Content-Type-Options: nosniff, and kDefaultHtmlPolicy to an HTML reply, unless the
// reply sets them itself.
void addReplySafetyHeaders(HttpReply& reply);

}  // namespace k3
