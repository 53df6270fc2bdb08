// Switches the C library's number formatting to a decimal-comma locale for the life of the
// object, as the window's start does under such a locale, and back again afterwards.
#pragma once

#include <string>

namespace k3::test {

class CommaNumericLocale {
public:
    CommaNumericLocale();
    ~CommaNumericLocale();
    CommaNumericLocale(const CommaNumericLocale&) = delete;
    CommaNumericLocale& operator=(const CommaNumericLocale&) = delete;

    // True when the C library now writes a comma before the decimals; otherwise error() says
    // what is missing.
    bool active() const { return m_active; }
    const std::string& error() const { return m_error; }

private:
    std::string m_previous;
    bool m_active = false;
    std::string m_error;
};

}  // namespace k3::test
