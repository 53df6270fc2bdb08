// The service's named calls turned into plain values, or into the failure texts the window's
// messages show.
#include "service/service_client.h"

#include "platform/event_pump.h"
#include "platform/regex.h"
#include "platform/text.h"

#include <optional>

namespace k3 {
namespace {

// "2017-05-02" (optionally followed by a time) as the service wants it: "2017-5-2".
std::optional<std::string> serviceDate(std::string_view date) {
    // Compiled once. It accepts leading spaces, "-" or "/" as separators and anything after a
    // space or "T"; "2017/05/02T08:00" gives "2017-5-2", because textToInt drops the leading
    // zeros.
    static const Regex pattern(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T].*)?$)");
    const std::optional<RegexMatch> match = pattern.search(date);
    if (!match) {
        return std::nullopt;
    }
    const int32_t month = textToInt(match->groups[2]);
    const int32_t day = textToInt(match->groups[3]);
    // Only the ranges are checked, not the length of the month, so day 31 passes for any month.
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    return std::to_string(textToInt(match->groups[1])) + "-" + std::to_string(month) + "-" +
           std::to_string(day);
}

}  // namespace

// The draw transport shares the caller's clock, which is held by reference and must outlive this
// object.
ServiceClient::ServiceClient(Clock& clock) : m_clock(clock), m_drawTransport(clock) {}

void ServiceClient::setTransferControl(const TransferControl& control) {
    // Kept here as well, because init builds its own transport and hands it this control.
    m_control = control;
    m_drawTransport.setTransferControl(control);
}

Result<void> ServiceClient::init(const std::string& url, int32_t appId) {
    // Init runs on a transport of its own, so the draw endpoint changes only on success. Each
    // attempt is a full handshake and call with no parameters, and the reply stays in m_initReply
    // for initField.
    ServiceTransport initTransport(m_clock);
    initTransport.setEndpoint(url, appId);
    initTransport.setTransferControl(m_control);
    for (int attempt = 1; attempt <= kInitAttempts; ++attempt) {
        if (initTransport.callWithTexts(m_initReply, "init", {}, DataMode::Encrypted)) {
            readInitInfo(m_initReply, m_info);
            // The newphase member becomes the URL that probeNewestPeriod fetches.
            m_newestPeriodUrl = m_info.newphase;
            m_drawTransport.setEndpoint(m_info.drawurl, appId);
            return {};
        }
        if (m_control.eventPump) {
            m_control.eventPump->processPendingEvents();
        }
        // Checked after the pump, so a close handled among the pumped events stops the loop at
        // once.
        if (m_control.abortFlag && m_control.abortFlag->load()) {
            break;  // the window is closing: no point in the remaining attempts
        }
    }
    // Reached after the last attempt or an abort; the text is built from whatever the last attempt
    // left in m_initReply.
    return replyFailure(kInitFailedText, m_initReply);
}

void ServiceClient::readInitInfo(const JsonReply& reply, InitInfo& info) {
    info.userurl = reply.get("userurl");
    info.drawurl = reply.get("drawurl");
    info.newphase = reply.get("newphase");
    info.advert1 = reply.get("advert1");
    info.advert2 = reply.get("advert2");
    info.version = reply.get("version");
    info.proupurl = reply.get("proupurl");
    info.seo = reply.get("seo");
    JsonObject links;
    std::vector<int32_t> types;
    // Without a payurl object the link lists stay as they were; the types read along with the
    // links are dropped.
    if (reply.getMember("payurl", links)) {
        links.readAll(info.linkNames, info.linkTargets, types);
    }
}

Result<std::vector<std::string>> ServiceClient::getForecast(std::string_view name,
                                                             const std::vector<std::string>& keys) {
    // The parameters are the access token, then name, then every key. Plain mode parses the data
    // member as JSON without decrypting it.
    std::vector<std::string> params{m_accessToken, std::string(name)};
    params.insert(params.end(), keys.begin(), keys.end());
    if (!m_drawTransport.callForData(m_dataReply, "getforecast", params, DataMode::Plain)) {
        return replyFailure("", m_dataReply);
    }
    std::vector<std::string> values;
    for (const std::string& key : keys) {
        // A key missing from the data still takes its place in the result, with whatever get
        // returns for it.
        values.push_back(m_dataReply.get(key));
    }
    return values;
}

Result<std::vector<std::string>> ServiceClient::newestDraw() {
    if (!m_drawTransport.callWithTexts(m_dataReply, "newestdraw", {m_accessToken}, DataMode::Encrypted)) {
        return replyFailure("", m_dataReply);
    }
    // Read from the reply that readReplyData left, which holds the decrypted data object when the
    // envelope carried data.
    std::vector<std::string> fields = splitText(m_dataReply.get("data"), "| |");
    if (fields.empty()) {
        return replyFailure("", m_dataReply);
    }
    return fields;
}

Result<DrawTable> ServiceClient::selectDraw(int32_t count) {
    return selectDrawCall("select_draw", {m_accessToken, std::to_string(count)});
}

Result<DrawTable> ServiceClient::selectDrawByDate(std::string_view date) {
    const std::optional<std::string> day = serviceDate(date);
    if (!day) {
        // An unreadable date fails before any request is made and carries the client's own error
        // code.
        return Failure{std::string(kDrawsFailedText) + "日期无效：" + std::string(date) +
                       std::string(kErrorCodeText) + std::string(kClientErrorCode)};
    }
    return selectDrawCall("select_draw_date", {m_accessToken, *day});
}

Result<std::string> ServiceClient::getInit() {
    if (!m_drawTransport.callWithTexts(m_dataReply, "getInit", {m_accessToken}, DataMode::Encrypted)) {
        return replyFailure("", m_dataReply);
    }
    std::string text = m_dataReply.get("data");
    if (text.empty()) {
        return replyFailure("", m_dataReply);
    }
    return text;
}

Result<std::string> ServiceClient::probeNewestPeriod() {
    std::string text = fetchUrl(m_newestPeriodUrl, m_control);
    if (text.empty()) {
        return Failure{std::string(kProbeFailedText)};
    }
    return text;
}

// The draw history's "data" is plain text inside the reply's own string: it is cut out of the
// raw reply rather than decoded.
Result<DrawTable> ServiceClient::selectDrawCall(std::string_view funname, std::vector<std::string> params) {
    std::string replyText;
    int32_t requestNumber = 0;
    // namedCall is used directly, so readReplyData is skipped. replyText keeps the reply as text,
    // and extractInnerData works on it before parseDrawTable fills the table.
    if (!m_drawTransport.namedCall(replyText, funname, params, requestNumber, m_dataReply)) {
        return replyFailure(kDrawsFailedText, m_dataReply);
    }
    extractInnerData(replyText);
    DrawTable table;
    parseDrawTable(replyText, table);
    return table;
}

Failure ServiceClient::replyFailure(std::string_view prefix, const JsonReply& reply) {
    // An init with no reply, for example, gives the init prefix, the no-reply message, the
    // error-code text and "9999".
    return Failure{std::string(prefix) + reply.message() + std::string(kErrorCodeText) + reply.errorCode()};
}

}  // namespace k3
