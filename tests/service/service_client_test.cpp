// The service client against a scripted service on a loopback port: init with its retries,
// the draw calls, the probe and the failure texts.
#include "service/service_client.h"

#include "json/json_object.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/counting_event_pump.h"
#include "tests/support/fake_service.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>

namespace k3 {
namespace {

using test::FakeService;
using test::RawReply;

// The service's draw history layout: rows inside a JSON object inside the reply's "data" string.
RawReply historyReply(const std::string& rows) {
    // The rows are wrapped as {"data":rows}, and that text becomes the data string of an errcode 0
    // envelope with an empty message.
    JsonObject inner;
    inner.createEmpty();
    inner.put("data", rows);
    return FakeService::envelope("0", "", inner.toText());
}

// Members are built in declaration order, so m_clock and m_pump exist before m_client, which is
// given m_clock. m_onDrawCall captures this and reads m_drawReply only when a call arrives.
class ServiceClientTest : public testing::Test {
protected:
    // Every transfer pumps m_pump, but no abort flag is set up unless a test installs one.
    void SetUp() override { m_client.setTransferControl({&m_pump, nullptr}); }

    // drawurl and newphase point back at the fake service, so later draw calls arrive at /draw and
    // the probe at /newest. payurl is an object whose members become the link names and targets.
    std::string initData() const {
        JsonObject data;
        JsonObject links;
        data.createEmpty();
        data.put("userurl", "http://user/");
        data.put("drawurl", m_service.url("/draw"));
        data.put("newphase", m_service.url("/newest"));
        data.put("advert1", "http://advert/1");
        data.put("advert2", "http://advert/2");
        data.put("version", "1.6");
        data.put("proupurl", "http://download/k3.exe");
        links.createEmpty();
        links.put("官网", "http://home/");
        links.put("充值", "http://pay/");
        links.put("帮助", "http://help/");
        data.putValue("payurl", links);
        data.put("seo", "快三");
        return data.toText();
    }

    // Answers init with the start-up data and every other call with handler's reply.
    void serve(FakeService::CallHandler handler = nullptr) {
        // init is answered with the start-up data encrypted for that request. Any other call goes
        // to handler, or gets an errcode 0 envelope with empty data when there is none.
        const std::string init = initData();
        m_service.onCall([init, handler](const ServiceRequest& request) {
            if (request.funname == "init") {
                return FakeService::encryptedData(init, request);
            }
            return handler ? handler(request) : FakeService::envelope("0", "", "");
        });
    }

    void initialise() {
        // m_onDrawCall is passed rather than m_drawReply itself, so a test can set m_drawReply
        // after init and still be heard.
        serve(m_onDrawCall);
        const Result<void> started = m_client.init(m_service.url("/init"), kServiceAppId);
        ASSERT_TRUE(started.ok()) << started.error();
    }

    // Calls after init go through here so tests can script them after initialising.
    FakeService::CallHandler m_onDrawCall = [this](const ServiceRequest& request) {
        // With nothing scripted, a call gets an errcode 0 envelope with empty data.
        return m_drawReply ? m_drawReply(request) : FakeService::envelope("0", "", "");
    };
    FakeService::CallHandler m_drawReply;

    FakeService m_service;
    // With 123456 ticks and 1494000000 seconds, every request number is 3456.
    FakeClock m_clock{123456, 0, 1494000000};
    test::CountingEventPump m_pump;
    ServiceClient m_client{m_clock};
};

TEST_F(ServiceClientTest, InitFillsTheStartupData) {
    initialise();
    const InitInfo info = m_client.initInfo();
    EXPECT_EQ(info.userurl, "http://user/");
    EXPECT_EQ(info.drawurl, m_service.url("/draw"));
    EXPECT_EQ(info.newphase, m_service.url("/newest"));
    EXPECT_EQ(info.advert1, "http://advert/1");
    EXPECT_EQ(info.advert2, "http://advert/2");
    EXPECT_EQ(info.version, "1.6");
    EXPECT_EQ(info.proupurl, "http://download/k3.exe");
    EXPECT_EQ(info.linkNames, (std::vector<std::string>{"官网", "充值", "帮助"}));
    EXPECT_EQ(info.linkTargets, (std::vector<std::string>{"http://home/", "http://pay/", "http://help/"}));
    EXPECT_EQ(info.seo, "快三");
    EXPECT_EQ(m_client.initField("version"), "1.6");
    // The init call itself carries an empty parameter list.
    EXPECT_EQ(m_service.calls().back().params, std::vector<std::string>{});

    // The draw calls go to the announced endpoint, the probe to the announced URL.
    (void)m_client.newestDraw();
    EXPECT_EQ(m_service.callPaths(), (std::vector<std::string>{"/init", "/draw"}));
    m_service.setProbeText("2017050233");
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr("failed"), "2017050233");
}

TEST_F(ServiceClientTest, InitSucceedsOnTheThirdAttempt) {
    serve();
    // Handshakes 1 and 2 are answered with an HTML page. From the third on, nullopt leaves the
    // service's own handshake reply in place.
    m_service.onHandshake([](int number) -> std::optional<RawReply> {
        return number < 3 ? std::optional<RawReply>(RawReply{"<html>busy</html>"}) : std::nullopt;
    });
    EXPECT_TRUE(m_client.init(m_service.url("/init"), kServiceAppId).ok());
    EXPECT_EQ(m_service.handshakes(), 3);
    // Only the third handshake leads on to an init call, so the failed handshakes are retried
    // without ever calling.
    EXPECT_EQ(m_service.calls().size(), 1u);
    EXPECT_EQ(m_client.initInfo().version, "1.6");
}

TEST_F(ServiceClientTest, InitFailingTenTimesReportsTheLastReply) {
    // Every call is refused with errcode 5, so all ten attempts end in a call. The error joins the
    // init prefix, the last reply's message and its code.
    m_service.onCall([](const ServiceRequest&) { return FakeService::envelope("5", "维护中", ""); });
    const Result<void> started = m_client.init(m_service.url("/init"), kServiceAppId);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(m_service.calls().size(), 10u);
    EXPECT_EQ(started.error(), "初始化连接服务器失败！：维护中 错误代码：5");
}

TEST_F(ServiceClientTest, InitAgainstNothingReportsTheClientsOwnError) {
    // With nothing listening, the client reports its own message and code 9999, and it still pumps
    // between and after the attempts.
    const Result<void> started = m_client.init(test::closedInitUrl(), kServiceAppId);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "初始化连接服务器失败！：服务器访问失败! 错误代码：9999");
    EXPECT_GE(m_pump.calls(), 10);  // at least once between and after the attempts
}

TEST_F(ServiceClientTest, AbortedInitStopsTrying) {
    serve();
    // With abort set beforehand, nothing is posted and the pump runs once before init gives up
    // with the 9999 text.
    std::atomic<bool> abort = true;
    m_client.setTransferControl({&m_pump, &abort});
    const Result<void> started = m_client.init(m_service.url("/init"), kServiceAppId);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(m_service.posts(), 0);
    EXPECT_EQ(m_pump.calls(), 1);
    EXPECT_EQ(started.error(), "初始化连接服务器失败！：服务器访问失败! 错误代码：9999");
}

TEST_F(ServiceClientTest, FailedInitKeepsTheEarlierStartupData) {
    initialise();
    // A failed second init leaves the first start-up data and its draw endpoint as they were.
    EXPECT_FALSE(m_client.init(test::closedInitUrl(), kServiceAppId).ok());
    EXPECT_EQ(m_client.initInfo().version, "1.6");
    (void)m_client.newestDraw();
    EXPECT_EQ(m_service.callPaths().back(), "/draw");
}

TEST(ReadInitInfo, LinksStayWhenThereIsNoLinkObject) {
    // The link lists change only when payurl is an object. seo is reset to empty, since none of
    // these texts has it.
    for (const char* json : {R"({"version":"2"})", R"({"version":"2","payurl":["x"]})",
                             R"({"version":"2","payurl":"http://x/"})"}) {
        SCOPED_TRACE(json);
        JsonReply reply;
        ASSERT_TRUE(reply.parse(json));
        InitInfo info;
        info.linkNames = {"old"};
        info.linkTargets = {"http://old/"};
        info.seo = "gone";
        ServiceClient::readInitInfo(reply, info);
        EXPECT_EQ(info.version, "2");
        EXPECT_EQ(info.seo, "");
        EXPECT_EQ(info.linkNames, std::vector<std::string>{"old"});
        EXPECT_EQ(info.linkTargets, std::vector<std::string>{"http://old/"});
    }
}

TEST(ReadInitInfo, LinkTargetsAreReadAsText) {
    JsonReply reply;
    // Numbers and booleans in payurl come out as their JSON text, in member order.
    ASSERT_TRUE(reply.parse(R"({"payurl":{"n":7,"b":true,"s":"http://s/"}})"));
    InitInfo info;
    ServiceClient::readInitInfo(reply, info);
    EXPECT_EQ(info.linkNames, (std::vector<std::string>{"n", "b", "s"}));
    EXPECT_EQ(info.linkTargets, (std::vector<std::string>{"7", "true", "http://s/"}));
}

struct NewestCase {
    const char* name;
    const char* data;  // the "data" member of the decoded data
    // On false, the case expects newestDraw to fail and give no fields.
    bool ok;
    std::vector<std::string> fields;
};

// Test names show the case name rather than the bytes of the case.
void PrintTo(const NewestCase& c, std::ostream* out) { *out << c.name; }

class NewestDraw : public ServiceClientTest, public testing::WithParamInterface<NewestCase> {};

TEST_P(NewestDraw, SplitsTheDataMember) {
    initialise();
    const std::string data = GetParam().data;
    // Set after initialise, so only the newestdraw call gets this reply. The data member is split
    // at "| |".
    m_drawReply = [data](const ServiceRequest& request) {
        JsonObject decoded;
        decoded.createEmpty();
        decoded.put("data", data);
        return FakeService::encryptedData(decoded.toText(), request);
    };
    const Result<std::vector<std::string>> fields = m_client.newestDraw();
    EXPECT_EQ(fields.ok(), GetParam().ok);
    EXPECT_EQ(fields.valueOr({}), GetParam().fields);
    EXPECT_EQ(m_service.calls().back().funname, "newestdraw");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewestDraw,
    testing::Values(NewestCase{"TwoFields", "A| |B", true, {"A", "B"}},
                    NewestCase{"Eight",
                               "1| |2017050233| |2017-05-02 19:28:00| |1,2,3| |5| |2017050234| |"
                               "2017-05-02 19:38:00| |8",
                               true,
                               {"1", "2017050233", "2017-05-02 19:28:00", "1,2,3", "5", "2017050234",
                                "2017-05-02 19:38:00", "8"}},
                    NewestCase{"Empty", "", false, {}}),
    [](const testing::TestParamInfo<NewestCase>& instance) { return instance.param.name; });

TEST_F(ServiceClientTest, FailedNewestDrawCarriesTheReplysMessage) {
    initialise();
    m_drawReply = [](const ServiceRequest&) { return FakeService::envelope("3", "无数据", ""); };
    const Result<std::vector<std::string>> fields = m_client.newestDraw();
    ASSERT_FALSE(fields.ok());
    // A refused call gives the reply's message, then 错误代码： and its code.
    EXPECT_EQ(fields.error(), "无数据 错误代码：3");
}

TEST_F(ServiceClientTest, SelectDrawReadsTheRowsFromTheRawReply) {
    initialise();
    // This reply is the unencrypted historyReply layout. Its rows split at CRLF and their fields
    // at "|+|".
    m_drawReply = [](const ServiceRequest&) {
        return historyReply(
            "1|+|2017050233|+|2017-05-02 19:28:00|+|1,2,3\r\n"
            "2|+|2017050232|+|2017-05-02 19:18:00|+|4,5,6");
    };
    const Result<DrawTable> table = m_client.selectDraw(50);
    ASSERT_TRUE(table.ok()) << table.error();
    EXPECT_EQ(table.value(), (DrawTable{{"1", "2017050233", "2017-05-02 19:28:00", "1,2,3"},
                                {"2", "2017050232", "2017-05-02 19:18:00", "4,5,6"}}));
    EXPECT_EQ(m_service.calls().back().funname, "select_draw");
}

TEST_F(ServiceClientTest, SelectDrawWithoutRowsIsStillASuccess) {
    initialise();
    // Empty rows give success with an empty table, although parseDrawTable refuses empty text.
    m_drawReply = [](const ServiceRequest&) { return historyReply(""); };
    const Result<DrawTable> table = m_client.selectDraw(50);
    ASSERT_TRUE(table.ok()) << table.error();
    EXPECT_EQ(table.value(), DrawTable{});
}

TEST_F(ServiceClientTest, FailedSelectDrawSetsTheDrawsText) {
    initialise();
    m_drawReply = [](const ServiceRequest&) { return FakeService::envelope("5", "维护", ""); };
    const Result<DrawTable> table = m_client.selectDraw(50);
    ASSERT_FALSE(table.ok());
    // selectDraw puts its own prefix in front of the message and code.
    EXPECT_EQ(table.error(), "获取最新开奖数据失败!维护 错误代码：5");
}

TEST_F(ServiceClientTest, DrawCallsBeforeInitFail) {
    // Before init there is no draw endpoint, so each call fails with the client's 9999 text and no
    // request is sent.
    const Result<DrawTable> table = m_client.selectDraw(50);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error(), "获取最新开奖数据失败!服务器访问失败! 错误代码：9999");
    const Result<std::vector<std::string>> fields = m_client.newestDraw();
    ASSERT_FALSE(fields.ok());
    EXPECT_EQ(fields.error(), "服务器访问失败! 错误代码：9999");
    EXPECT_FALSE(m_client.probeNewestPeriod().ok());
}

struct TokenCase {
    const char* token;
    // newestParams and historyParams are the parameter lists newestdraw and select_draw must send.
    // newestdraw sends the token only when it is non-empty; select_draw always leads with a token
    // slot, then the row count 50.
    std::vector<std::string> newestParams;
    std::vector<std::string> historyParams;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << '"' << c.token << '"'; }

class AccessToken : public ServiceClientTest, public testing::WithParamInterface<TokenCase> {};

TEST_P(AccessToken, LeadsTheParameters) {
    initialise();
    m_client.setAccessToken(GetParam().token);
    (void)m_client.newestDraw();
    EXPECT_EQ(m_service.calls().back().params, GetParam().newestParams);
    (void)m_client.selectDraw(50);
    EXPECT_EQ(m_service.calls().back().params, GetParam().historyParams);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessToken,
                         testing::Values(TokenCase{"", {}, {"", "50"}},
                                         TokenCase{"tok", {"tok"}, {"tok", "50"}}));

TEST_F(ServiceClientTest, SelectDrawByDateSendsTheDayWithoutLeadingZeros) {
    initialise();
    m_drawReply = [](const ServiceRequest&) { return historyReply("a|+|b"); };
    // Leading zeros are dropped, a time part is cut off, and slashes are read like hyphens. For
    // example, 2017/5/2 is sent as 2017-5-2.
    const std::pair<const char*, const char*> cases[] = {
        {"2017-05-02", "2017-5-2"}, {"2017-12-31 08:00:00", "2017-12-31"}, {"2017/5/2", "2017-5-2"}};
    for (const auto& [date, sent] : cases) {
        const Result<DrawTable> table = m_client.selectDrawByDate(date);
        ASSERT_TRUE(table.ok()) << table.error();
        EXPECT_EQ(table.value(), (DrawTable{{"a", "b"}}));
        EXPECT_EQ(m_service.calls().back().funname, "select_draw_date");
        EXPECT_EQ(m_service.calls().back().params, (std::vector<std::string>{"", sent}));
    }
}

TEST_F(ServiceClientTest, SelectDrawByDateRefusesWhatIsNoDate) {
    initialise();
    const size_t callsBefore = m_service.calls().size();
    // Refused are empty text, a word, month 13, day 32 and a two-digit year. None of them reaches
    // the service, as the unchanged call count shows.
    for (const char* date : {"", "yesterday", "2017-13-01", "2017-05-32", "17-5-2"}) {
        SCOPED_TRACE(date);
        const Result<DrawTable> table = m_client.selectDrawByDate(date);
        ASSERT_FALSE(table.ok());
        EXPECT_TRUE(table.error().starts_with("获取最新开奖数据失败!")) << table.error();
    }
    EXPECT_EQ(m_service.calls().size(), callsBefore);
}

TEST_F(ServiceClientTest, EmptyProbeReplySetsItsText) {
    initialise();
    // An empty reply from the probe URL is a failure with the probe's own text.
    m_service.setProbeText("");
    const Result<std::string> probe = m_client.probeNewestPeriod();
    ASSERT_FALSE(probe.ok());
    EXPECT_EQ(probe.error(), "最新期号获取失败!");
}

TEST_F(ServiceClientTest, ProbeOfAClosedPortSetsItsText) {
    // The start-up data holds only newphase, pointing at a closed port. The probe to it fails with
    // the same text as an empty reply.
    m_service.onCall([](const ServiceRequest& request) {
        JsonObject data;
        data.createEmpty();
        data.put("newphase", test::closedInitUrl());
        return FakeService::encryptedData(data.toText(), request);
    });
    ASSERT_TRUE(m_client.init(m_service.url("/init"), kServiceAppId).ok());
    const Result<std::string> probe = m_client.probeNewestPeriod();
    ASSERT_FALSE(probe.ok());
    EXPECT_EQ(probe.error(), "最新期号获取失败!");
}

TEST_F(ServiceClientTest, GetForecastReadsTheNamedMembers) {
    initialise();
    m_drawReply = [](const ServiceRequest&) { return FakeService::envelope("0", "", R"({"a":"1","b":2})"); };
    // The parameters are the token slot, the kind, then the member names. Values are read by name:
    // the number 2 becomes "2", and the missing c becomes "".
    const Result<std::vector<std::string>> values = m_client.getForecast("独胆", {"a", "b", "c"});
    ASSERT_TRUE(values.ok()) << values.error();
    EXPECT_EQ(values.value(), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(m_service.calls().back().funname, "getforecast");
    EXPECT_EQ(m_service.calls().back().params, (std::vector<std::string>{"", "独胆", "a", "b", "c"}));

    // A non-zero errcode gives the message and code, with no prefix of getForecast's own.
    m_drawReply = [](const ServiceRequest&) { return FakeService::envelope("1", "no", ""); };
    const Result<std::vector<std::string>> refused = m_client.getForecast("独胆", {"a"});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "no 错误代码：1");
}

TEST_F(ServiceClientTest, GetInitGivesTheDataMember) {
    initialise();
    m_drawReply = [](const ServiceRequest& request) {
        return FakeService::encryptedData(R"({"data":"公告"})", request);
    };
    EXPECT_EQ(m_client.getInit().valueOr("failed"), "公告");
    // A reply with no data member is a failure.
    m_drawReply = [](const ServiceRequest& request) { return FakeService::encryptedData("{}", request); };
    EXPECT_FALSE(m_client.getInit().ok());
}

TEST_F(ServiceClientTest, FailedDrawCallCarriesTheReplysCodeAndMessage) {
    initialise();
    // newestDraw's failure text carries the reply's message and code with no prefix.
    m_drawReply = [](const ServiceRequest&) { return FakeService::envelope("4", "忙", ""); };
    const Result<std::vector<std::string>> fields = m_client.newestDraw();
    ASSERT_FALSE(fields.ok());
    EXPECT_EQ(fields.error(), "忙 错误代码：4");
}

}  // namespace
}  // namespace k3
