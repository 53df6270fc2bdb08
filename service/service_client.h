// The one object through which the program talks to the service: the init call, the latest
// draw, the draw history and the newest-period probe. A failed call's result carries the text
// the window's messages show.
#pragma once

#include "json/json_object.h"
#include "platform/result.h"
#include "service/draw_table.h"
#include "service/init_info.h"
#include "service/service_transport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

class Clock;

inline constexpr int kInitAttempts = 10;
inline constexpr std::string_view kInitFailedText = "初始化连接服务器失败！：";
inline constexpr std::string_view kDrawsFailedText = "获取最新开奖数据失败!";
inline constexpr std::string_view kErrorCodeText = " 错误代码：";
inline constexpr std::string_view kProbeFailedText = "最新期号获取失败!";

class ServiceClient {
public:
    explicit ServiceClient(Clock& clock);

    // Lets a window keep repainting and cancel while requests run; also pumped between init
    // attempts.
    void setTransferControl(const TransferControl& control);

    // Up to ten "init" calls against url, the transfer control's event pump run between them;
    // on success the start-up data, the draw endpoint and the probe URL are set.
    Result<void> init(const std::string& url, int32_t appId);

    void setAccessToken(std::string token) { m_accessToken = std::move(token); }
    std::string getAccessToken() const { return m_accessToken; }
    InitInfo initInfo() const { return m_info; }
    std::string initField(std::string_view key) const { return m_initReply.get(key); }
    static void readInitInfo(const JsonReply& reply, InitInfo& info);

    // The members of the decoded data named by keys, in their order.
    Result<std::vector<std::string>> getForecast(std::string_view name, const std::vector<std::string>& keys);
    // The latest draw's fields, split at "| |"; none is a failure.
    Result<std::vector<std::string>> newestDraw();
    // The count latest draws, newest first.
    Result<DrawTable> selectDraw(int32_t count);
    // The draws of one day; date as year-month-day.
    Result<DrawTable> selectDrawByDate(std::string_view date);
    // The "data" member of the getInit call; an empty one is a failure.
    Result<std::string> getInit();
    // The plain GET of the probe URL; an empty text is a failure.
    Result<std::string> probeNewestPeriod();

private:
    Result<DrawTable> selectDrawCall(std::string_view funname, std::vector<std::string> params);
    // The failure of a call whose reply, or the client's own stand-in for it, is in reply.
    static Failure replyFailure(std::string_view prefix, const JsonReply& reply);

    Clock& m_clock;
    TransferControl m_control;
    std::string m_accessToken;
    ServiceTransport m_drawTransport;
    JsonReply m_initReply;
    JsonReply m_dataReply;
    std::string m_newestPeriodUrl;
    InitInfo m_info;
};

}  // namespace k3
