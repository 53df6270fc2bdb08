/*
 * Registers a window class whose procedure is DefWindowProcW, with the arrow cursor and the
 * program's icon. GetClassInfoExW finding the name already registered makes any later call return
 * at once, so each name is registered at most once.
 */
#include "shell/win32/program_window_class.h"

#include "shell/win32/resource_ids.h"

namespace k3::win32 {

void registerProgramWindowClass(const wchar_t* className) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, className, &windowClass)) return;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(K3_ICON_PROGRAM));
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

}  // namespace k3::win32
