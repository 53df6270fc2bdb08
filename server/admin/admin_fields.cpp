// Only the shapes an operator's client sends are accepted; anything else is named in the error.
#include "server/admin/admin_fields.h"

#include "platform/percent_encoding.h"
#include "platform/text.h"

#include <nlohmann/json.hpp>

namespace k3 {
namespace {

// Gives one JSON member as the text the endpoint reads. It returns nullopt for null, a fractional
// number, an object, or an array holding anything but whole numbers. For example, [3,5,6] becomes
// "3,5,6", true becomes "true" and 42 becomes "42".
std::optional<std::string> jsonFieldText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number_integer()) {
        return value.dump();
    }
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> items;
    for (const nlohmann::json& item : value) {
        // A single item that is not a whole number refuses the whole member.
        if (!item.is_number_integer()) {
            return std::nullopt;
        }
        items.push_back(item.dump());
    }
    return joinText(items, ",");
}

}  // namespace

// The text is split on '&' before any decoding, so an escaped "%26" stays inside its value. Empty
// pairs, as from "a=1&&b=2" or a trailing '&', are skipped.
std::optional<AdminFields> readFormFields(std::string_view text, std::string& error) {
    AdminFields fields;
    for (const std::string& pair : splitText(text, "&")) {
        if (pair.empty()) {
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives a the value "b=c". A pair without '='
        // becomes a name with an empty value: "flag" gives flag = "".
        const size_t equals = pair.find('=');
        const std::optional<std::string> name = formDecode(pair.substr(0, equals));
        const std::optional<std::string> value = equals == std::string::npos
                                                     ? std::optional<std::string>("")
                                                     : formDecode(pair.substr(equals + 1));
        if (!name || !value) {
            error = "a field is not correctly percent-escaped";
            return std::nullopt;
        }
        // emplace reports whether the name was new, so "a=1&a=2" is refused as "a: given twice"
        // instead of keeping either value.
        if (!fields.emplace(*name, *value).second) {
            error = *name + ": given twice";
            return std::nullopt;
        }
    }
    return fields;
}

std::optional<AdminFields> readJsonFields(std::string_view text, std::string& error) {
    // With exceptions off, malformed text parses to a discarded value. That value is no object, so
    // it gets the same error as a valid array or number.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) {
        error = "the body is not a JSON object";
        return std::nullopt;
    }
    AdminFields fields;
    for (const auto& [name, value] : object.items()) {
        const std::optional<std::string> field = jsonFieldText(value);
        if (!field) {
            error = name + ": must be a text, a whole number, true/false or a list of whole numbers";
            return std::nullopt;
        }
        // A parsed JSON object's keys are already distinct, so this emplace needs no duplicate
        // check.
        fields.emplace(name, *field);
    }
    return fields;
}

}  // namespace k3
