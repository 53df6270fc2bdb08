// Where a link of the link bar leads: its target as a web address, and whether the program lets
// the desktop open it.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// The target with its scheme; a target that starts with its host (or with "//") is an http
// address. Digits alone after a colon are a port ("example.com:8080"), not a scheme.
std::string linkAddress(std::string_view target);
// True for an http or https address with a host.
bool isWebAddress(std::string_view address);

}  // namespace k3
