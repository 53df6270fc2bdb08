// The draw calls of the service client that the draw source makes, behind an interface so that
// the fetch rules can be tested call by call.
#pragma once

#include "platform/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace k3 {

using DrawTable = std::vector<std::vector<std::string>>;

class DrawService {
public:
    virtual ~DrawService() = default;
    // The newest-period probe: a text whose last three characters name the newest period.
    virtual Result<std::string> probeNewestPeriod() = 0;
    // The fields of the latest-draw reply.
    virtual Result<std::vector<std::string>> newestDraw() = 0;
    // The last count draws, newest first.
    virtual Result<DrawTable> selectDraw(int32_t count) = 0;
};

}  // namespace k3
