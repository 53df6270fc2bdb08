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
    std::string probeNewestPeriod() override {
        ++probes;
        return probeText;
    }
    bool newestDraw(std::vector<std::string>& fields) override {
        ++newestCalls;
        if (onNewestDraw) {
            onNewestDraw();
        }
        if (!newestSucceeds) {
            return false;
        }
        fields = newestFields;
        return true;
    }
    bool selectDraw(int32_t count, DrawTable& table) override {
        requestedCounts.push_back(count);
        if (!selectSucceeds) {
            error = "获取最新开奖数据失败!服务器访问失败! 错误代码：9999";
            return false;
        }
        table = history;
        return true;
    }
    std::string lastError() const override { return error; }

    std::string probeText;
    bool newestSucceeds = true;
    std::vector<std::string> newestFields;
    bool selectSucceeds = true;
    DrawTable history;
    std::string error;
    // Runs inside the latest-draw call, as the window's messages would during a real request.
    std::function<void()> onNewestDraw;

    int probes = 0;
    int newestCalls = 0;
    std::vector<int32_t> requestedCounts;
};

}  // namespace k3::test
