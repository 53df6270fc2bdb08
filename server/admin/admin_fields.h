// The named fields of an admin request, from a query or form text or from a JSON object, as
// texts: the endpoint checks their meaning.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace k3 {

using AdminFields = std::map<std::string, std::string, std::less<>>;

// "a=1&b=x+y" with percent escapes and "+" for a space; a name given twice is refused.
std::optional<AdminFields> readFormFields(std::string_view text, std::string& error);

// A JSON object whose members are texts, whole numbers, true/false or lists of whole numbers
// (which become the numbers joined by ",").
std::optional<AdminFields> readJsonFields(std::string_view text, std::string& error);

}  // namespace k3
