// The updater's bytes on Windows: a resource of the running executable, mapped with it.
#include "updater/embedded_updater.h"

#include <windows.h>

namespace k3 {

std::string_view embeddedUpdaterImage() {
    const HRSRC resource = ::FindResourceW(nullptr, L"K3_UPDATER", MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (resource == nullptr) {
        return {};
    }
    const HGLOBAL loaded = ::LoadResource(nullptr, resource);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const char*>(bytes), ::SizeofResource(nullptr, resource)};
}

}  // namespace k3
