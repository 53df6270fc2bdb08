// The page's files (server/web/static and its icons in assets/page), built into k3drawd.
#pragma once

#include <span>
#include <string_view>

namespace k3 {

struct PageAsset {
    std::string_view name;  // the file's name, without its folder
    std::string_view bytes;
};

std::span<const PageAsset> pageAssets();

}  // namespace k3
