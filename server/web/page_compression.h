// gzip for the page's replies: made once when a reply's bytes are made, sent to the browsers
// that say they take it.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// The bytes gzipped at the best level; empty when gzip would not make them smaller.
std::string gzipped(std::string_view bytes);

// Whether an Accept-Encoding header value takes gzip: named (or "*") without q=0.
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace k3
