// The page as one document: its styles and script inline and the first data it shows in it,
// so that a phone draws the newest draw after one round trip. The policy allows exactly the
// inline style and script it carries, by their digests.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// The page with firstData (a JSON text) as the data it shows before anything is fetched.
std::string pageDocument(std::string_view firstData);

// The Content-Security-Policy of the page.
const std::string& pagePolicy();

}  // namespace k3
