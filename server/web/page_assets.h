// The page's static files (server/web/static), built into k3drawd.
#pragma once

#include <span>
#include <string_view>

namespace k3 {

struct PageAsset {
    std::string_view name;  // the file's name, served as /static/NAME (index.html as /)
    std::string_view bytes;
};

std::span<const PageAsset> pageAssets();

}  // namespace k3
