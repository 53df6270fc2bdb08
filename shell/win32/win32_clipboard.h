// The desktop clipboard as Unicode text.
#pragma once

#include <windows.h>

#include "shell/core/clipboard.h"

namespace k3::win32 {

class Win32Clipboard final : public Clipboard {
public:
    explicit Win32Clipboard(HWND owner) : m_owner(owner) {}
    void setText(std::string_view text) override;

private:
    HWND m_owner;
};

}  // namespace k3::win32
