// Follows libpq's reading of connection texts (URLs, their query parameters percent-decoded
// names included, and key=value strings with quoted values and backslash escapes), but errs
// toward leaving out too much: a message that shows less is better than a password in a log.
#include "server/store/connection_password.h"

#include "platform/percent_encoding.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace k3 {
namespace {

constexpr std::string_view kHidden = "***";
constexpr std::string_view kPasswordKey = "password";

bool isUrl(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

// The passwords taken out of a connection text, as they were written there.
using Hidden = std::vector<std::string>;

// user:password@ loses ":password": from the first ':' after the scheme to the last '@'.
void hideUserPassword(std::string& url, Hidden& hidden) {
    const size_t authority = url.find("://") + 3;
    const size_t at = url.rfind('@');
    const size_t colon = url.find(':', authority);
    if (at != std::string::npos && at >= authority && colon < at) {
        hidden.push_back(url.substr(colon + 1, at - colon - 1));
        url.erase(colon, at - colon);
    }
}

// Each name=value after a '?' or '&' whose decoded name is "password" shows kHidden as its value.
// Every such place counts, not only the query's own: what a user:password@ with a raw '?' or
// '@' leaves is no guide to where the query starts.
void hideQueryPassword(std::string& url, Hidden& hidden) {
    for (size_t at = 0; at < url.size(); ++at) {
        if (url[at] != '?' && url[at] != '&') {
            continue;
        }
        const size_t end = std::min(url.find('&', at + 1), url.size());
        const size_t equals = url.find('=', at + 1);
        if (equals < end &&
            percentDecodeKeepingMalformed(std::string_view(url).substr(at + 1, equals - at - 1)) == kPasswordKey) {
            hidden.push_back(url.substr(equals + 1, end - equals - 1));
            url.replace(equals + 1, end - equals - 1, kHidden);
        }
    }
}

size_t skipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

// The end of a key=value string's value starting at from: a quoted one after its closing quote,
// another at the first blank; a backslash takes the next character as it is in both.
size_t valueEnd(std::string_view text, size_t from) {
    const bool quoted = from < text.size() && text[from] == '\'';
    size_t at = quoted ? from + 1 : from;
    while (at < text.size()) {
        if (text[at] == '\\') {
            at += 2;
        } else if (quoted ? text[at] == '\'' : std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            return quoted ? at + 1 : at;
        } else {
            ++at;
        }
    }
    return text.size();
}

// key = value pairs separated by blanks; the password's value shows kHidden.
std::string hideKeywordPassword(std::string_view text, Hidden& hidden) {
    std::string shown;
    size_t at = 0;
    while (at < text.size()) {
        const size_t keyStart = skipBlanks(text, at);
        size_t keyEnd = keyStart;
        while (keyEnd < text.size() && text[keyEnd] != '=' &&
               !std::isspace(static_cast<unsigned char>(text[keyEnd]))) {
            ++keyEnd;
        }
        const size_t equals = skipBlanks(text, keyEnd);
        if (equals >= text.size() || text[equals] != '=') {
            shown += text.substr(at);  // not key=value: kept as it is, nothing after it read as a value
            break;
        }
        const size_t valueStart = skipBlanks(text, equals + 1);
        const size_t end = valueEnd(text, valueStart);
        shown += text.substr(at, valueStart - at);
        const std::string_view value = text.substr(valueStart, end - valueStart);
        if (text.substr(keyStart, keyEnd - keyStart) == kPasswordKey) {
            hidden.emplace_back(value);
            shown += kHidden;
        } else {
            shown += value;
        }
        at = end;
    }
    return shown;
}

}  // namespace

std::string withPassword(std::string_view url, std::string_view password) {
    const char separator = url.find('?') == std::string_view::npos ? '?' : '&';
    return std::string(url) + separator + std::string(kPasswordKey) + "=" + urlEscape(password);
}

// The connection text as withoutPassword shows it, and what it left out.
std::string hidePasswords(std::string_view connection, Hidden& hidden) {
    if (!isUrl(connection)) {
        return hideKeywordPassword(connection, hidden);
    }
    std::string url(connection);
    hideUserPassword(url, hidden);
    hideQueryPassword(url, hidden);
    return url;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// A password as libpq may quote it: as written, percent-decoded (a URL's), or with a key=value
// string's quotes and escapes taken off; longest first, so that no part of a longer one is
// left behind a shorter one's replacement.
std::vector<std::string> quotedForms(const Hidden& hidden) {
    std::vector<std::string> forms;
    for (const std::string& written : hidden) {
        forms.push_back(written);
        forms.push_back(percentDecodeKeepingMalformed(written));
        std::string unquoted = written.size() >= 2 && written.front() == '\'' && written.back() == '\''
                                   ? written.substr(1, written.size() - 2)
                                   : written;
        std::string unescaped;
        for (size_t i = 0; i < unquoted.size(); ++i) {
            if (unquoted[i] == '\\' && i + 1 < unquoted.size()) ++i;
            unescaped += unquoted[i];
        }
        forms.push_back(std::move(unquoted));
        forms.push_back(std::move(unescaped));
    }
    std::erase_if(forms, [](const std::string& form) { return form.empty() || form == kHidden; });
    std::ranges::sort(forms, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return forms;
}

std::string withoutPassword(std::string_view connection) {
    Hidden hidden;
    return hidePasswords(connection, hidden);
}

std::string redacted(std::string_view message, std::string_view connection) {
    Hidden hidden;
    const std::string shown = hidePasswords(connection, hidden);
    std::string text(message);
    if (!connection.empty()) {
        replaceAll(text, connection, shown);
    }
    for (const std::string& form : quotedForms(hidden)) {
        replaceAll(text, form, kHidden);
    }
    return text;
}

}  // namespace k3
