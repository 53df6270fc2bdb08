// A draw service that answers from what the test set up and counts the calls.
#pragma once

#include "draws/draw_service.h"

#include <functional>
#include <string>
#include <vector>

namespace k3::test {

// Answers each call from what the test set up and counts the calls.
class ScriptedDrawService final : public DrawService {
public:
    Result<std::string> probeNewestPeriod() override {
        ++probes;
        if (probeText.empty()) {
            return Failure{"最新期号获取失败!"};
        }
        return probeText;
    }
    Result<std::vector<std::string>> newestDraw() override {
        ++newestCalls;
        if (onNewestDraw) {
            onNewestDraw();
        }
        if (!newestSucceeds) {
            return Failure{"服务器访问失败! 错误代码：9999"};
        }
        return newestFields;
    }
    Result<DrawTable> selectDraw(int32_t count) override {
        requestedCounts.push_back(count);
        if (!selectSucceeds) {
            return Failure{"获取最新开奖数据失败!服务器访问失败! 错误代码：9999"};
        }
        return history;
    }

    std::string probeText;
    bool newestSucceeds = true;
    std::vector<std::string> newestFields;
    bool selectSucceeds = true;
    DrawTable history;
    // Runs inside the latest-draw call, as the window's messages would during a real request.
    std::function<void()> onNewestDraw;

    int probes = 0;
    int newestCalls = 0;
    std::vector<int32_t> requestedCounts;
};

}  // namespace k3::test
