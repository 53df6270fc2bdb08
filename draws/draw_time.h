// Draw times as services write them, brought to the one form the clock reads.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// "YYYY-MM-DD HH:MM:SS" for a text of that shape written with "/" between the date's fields,
// "T" between date and time, without the seconds, or with blanks and line breaks around it.
// Any other text comes back as it is, so that the clock refuses it as before.
std::string normalDrawTime(std::string_view text);

}  // namespace k3
