// The page's files (server/web/static and its icons in assets/page), built into k3drawd.
#pragma once

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace k3 {

struct PageAsset {
    std::string_view name;  // the file's name, without its folder
    std::string_view bytes;
};

std::span<const PageAsset> pageAssets();

// The bytes of the built-in file of that name; a name that is not built in is a programming error.
inline std::string_view pageAsset(std::string_view name) {
    const auto found = std::ranges::find(pageAssets(), name, &PageAsset::name);
    if (found == pageAssets().end()) throw std::logic_error("the page's file " + std::string(name) + " is not built in");
    return found->bytes;
}

}  // namespace k3
