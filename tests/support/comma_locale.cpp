/*
 * Sets the C library's number formatting to the build's comma locale for the object's lifetime.
 * The constructor saves the current LC_NUMERIC name and switches to the comma locale, then checks
 * that printf really writes a comma. The destructor sets the saved name back.
 */
#include "tests/support/comma_locale.h"

#include <clocale>
#include <cstdio>
#include <cstring>

namespace k3::test {
namespace {

// Named by the build: the C library's and Windows' C runtime's names differ.
constexpr const char* kName = K3_COMMA_LOCALE;

}  // namespace

// setlocale with nullptr only queries the current name. The name is copied into a string because
// the returned pointer may be overwritten by the next setlocale call.
CommaNumericLocale::CommaNumericLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr)) {
    if (std::setlocale(LC_NUMERIC, kName) == nullptr) {
        m_error = std::string("the locale ") + kName + " is not installed: run scripts/install-deps as root";
        return;
    }
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 0.5);
    // This trusts the output rather than the locale's name: "%.1f" of 0.5 must come out exactly as
    // "0,5".
    m_active = std::strcmp(written, "0,5") == 0;
    if (!m_active) {
        m_error = std::string("the locale ") + kName + " writes 0.5 as " + written + ", not with a comma";
    }
}

CommaNumericLocale::~CommaNumericLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }

}  // namespace k3::test
