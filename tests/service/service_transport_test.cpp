// Named calls against a scripted service speaking the real envelope on a loopback port.
#include "service/service_transport.h"

#include "platform/clock.h"
#include "service/request_envelope.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/fake_service.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

using test::FakeService;
using test::RawReply;

// Arrays nested depth deep: far beyond what the client reads, far under the reply size cap.
std::string nestedArray(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The fixture points a fresh transport at a new fake service before each test, so the post,
// handshake and call counts start from zero in every test.
class ServiceTransportTest : public testing::Test {
protected:
    void SetUp() override { m_transport.setEndpoint(m_service.url(), kServiceAppId); }

    // Checks the errcode and msg members together and prints the whole reply text on a mismatch,
    // so a failing case shows what the client actually held.
    void expectError(std::string_view errcode, std::string_view msg) {
        EXPECT_EQ(m_reply.errorCode(), errcode) << m_reply.toText();
        EXPECT_EQ(m_reply.message(), msg) << m_reply.toText();
    }

    FakeService m_service;
    // The third value appears in the handshake body as GETRAND?1494000000, and the calls made
    // under this clock are expected to carry request number 3456.
    FakeClock m_clock{123456, 0, 1494000000};
    // m_clock is declared before the transport so it already exists when the transport is built
    // from it.
    ServiceTransport m_transport{m_clock};
    // Each call under test leaves its result here, including the client's own 9999 error replies.
    JsonReply m_reply;
};

TEST_F(ServiceTransportTest, NamedCallSendsTheRequestUnderTheCallKey) {
    m_service.onCall(
        [](const ServiceRequest&) { return RawReply{R"({"errcode":"0","msg":"","data":"服务器"})"}; });
    std::string replyText;
    int32_t requestNumber = 0;
    // One named call costs two posts: a handshake that fetches the key, then the call itself.
    ASSERT_TRUE(m_transport.namedCall(replyText, "select_draw", {"", "50"}, requestNumber, m_reply));
    EXPECT_EQ(requestNumber, 3456);
    // replyText holds the whole reply text as read, envelope included, not just its data member.
    EXPECT_EQ(replyText, R"({"errcode":"0","msg":"","data":"服务器"})");
    EXPECT_EQ(m_service.posts(), 2);
    EXPECT_EQ(m_service.handshakeBodies(), std::vector<std::string>{"DATA=GETRAND?1494000000"});
    ASSERT_EQ(m_service.calls().size(), 1u);
    const ServiceRequest call = m_service.calls()[0];
    EXPECT_EQ(call.requestNumber, 3456);
    EXPECT_EQ(call.funname, "select_draw");
    EXPECT_EQ(call.appId, 2113);
    // namedCall passes the empty leading parameter through, unlike callWithTexts below.
    EXPECT_EQ(call.params, (std::vector<std::string>{"", "50"}));
}

TEST_F(ServiceTransportTest, ReplyInGbkEndingInAZeroByteIsReadAsItsUtf8Text) {
    m_service.onCall([](const ServiceRequest&) {
        // The msg bytes are GBK, and after the JSON come a zero byte and a stray byte, so the
        // client must stop at the zero byte and convert what precedes it.
        return RawReply{std::string("{\"errcode\":\"0\",\"msg\":\"\xB7\xFE\xCE\xF1\",\"data\":\"\"}") + '\0' +
                        "\xFF"};
    });
    std::string replyText;
    int32_t requestNumber = 0;
    ASSERT_TRUE(m_transport.namedCall(replyText, "f", {}, requestNumber, m_reply));
    // Only the text before the zero byte survives, converted to UTF-8.
    EXPECT_EQ(replyText, R"({"errcode":"0","msg":"服务","data":""})");
    expectError("0", "服务");
}

TEST_F(ServiceTransportTest, CallWithTextsSendsOnlyTheLeadingNonEmptyTexts) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> sent;
    };
    // Sending stops at the first empty text, so an empty first text sends nothing even though
    // later texts are set, while five texts with none empty are all sent.
    const Case cases[] = {{{}, {}},
                          {{"", "b", "c", "d", "e"}, {}},
                          {{"a", "", "c"}, {"a"}},
                          {{"a", "b", "c", "d", "令牌"}, {"a", "b", "c", "d", "令牌"}}};
    // One transport serves every case, so the loop also shows that calls repeat cleanly, and
    // calls().back() is the call just made.
    for (const Case& c : cases) {
        ASSERT_TRUE(m_transport.callWithTexts(m_reply, "f", c.texts, DataMode::Plain));
        EXPECT_EQ(m_service.calls().back().params, c.sent);
    }
}

TEST_F(ServiceTransportTest, EncryptedDataReplacesTheEnvelope) {
    m_service.onCall([](const ServiceRequest& request) {
        // encryptedData encrypts for the request it answers, so the client can open it with that
        // call's key.
        return FakeService::encryptedData(R"({"data":"1| |2","名":"值"})", request);
    });
    ASSERT_TRUE(m_transport.callWithTexts(m_reply, "newestdraw", {}, DataMode::Encrypted));
    // The decrypted object replaces the envelope: its own members are read directly, and a data
    // member inside it is an ordinary value.
    EXPECT_EQ(m_reply.get("data"), "1| |2");
    EXPECT_EQ(m_reply.get("名"), "值");
}

TEST_F(ServiceTransportTest, PlainDataReplacesTheEnvelope) {
    m_service.onCall([](const ServiceRequest&) { return FakeService::envelope("0", "", R"({"k":"v"})"); });
    // In plain mode the data member is parsed as JSON and becomes the whole reply.
    ASSERT_TRUE(m_transport.callForData(m_reply, "getforecast", {"t"}, DataMode::Plain));
    EXPECT_EQ(m_reply.toText(), R"({"k":"v"})");
}

TEST_F(ServiceTransportTest, EmptyDataKeepsTheEnvelope) {
    m_service.onCall([](const ServiceRequest&) { return FakeService::envelope("0", "好", ""); });
    // With an empty data member there is nothing to decrypt, so the envelope itself stays as the
    // reply, even in encrypted mode.
    ASSERT_TRUE(m_transport.callWithTexts(m_reply, "f", {}, DataMode::Encrypted));
    expectError("0", "好");
}

TEST_F(ServiceTransportTest, OnlyTheExactTextZeroIsSuccess) {
    // A leading zero, a leading space, a non-zero code and an empty code all fail, and the
    // service's errcode and msg are left exactly as sent.
    for (const char* errcode : {"00", " 0", "1", ""}) {
        SCOPED_TRACE(errcode);
        m_service.onCall(
            [errcode](const ServiceRequest&) { return FakeService::envelope(errcode, "维护", ""); });
        EXPECT_FALSE(m_transport.callWithTexts(m_reply, "f", {}, DataMode::Encrypted));
        expectError(errcode, "维护");
    }
    // The member is compared as text, so a number 0 reads "0" like the string does.
    m_service.onCall([](const ServiceRequest&) { return RawReply{R"({"errcode":0,"msg":"number"})"}; });
    EXPECT_TRUE(m_transport.callWithTexts(m_reply, "f", {}, DataMode::Encrypted));
}

TEST_F(ServiceTransportTest, HandshakeThatIsNotJsonMakesOnePostOnly) {
    m_service.onHandshake([](int) { return RawReply{"<html>busy</html>"}; });
    // A failed handshake stops before the call post, so the service sees a single post.
    EXPECT_FALSE(m_transport.callWithTexts(m_reply, "init", {}, DataMode::Encrypted));
    EXPECT_EQ(m_service.posts(), 1);
    // A reply that arrives but is not JSON yields 访问错误, whereas no usable reply text at all yields
    // 访问失败 in the cases below.
    expectError("9999", "服务器访问错误!");
}

// A scripted handshake reply, paired with the errcode and msg the transport must leave after it.
struct HandshakeCase {
    const char* name;
    RawReply reply;
    const char* errcode;
    const char* msg;
};

// Test names show the case name rather than the bytes of the case.
void PrintTo(const HandshakeCase& c, std::ostream* out) { *out << c.name; }

class FailedHandshake : public ServiceTransportTest, public testing::WithParamInterface<HandshakeCase> {};

TEST_P(FailedHandshake, EndsTheCallWithTheReplyItLeft) {
    // GetParam is read inside the lambda when the handshake arrives, which is still within the
    // running parameterised test.
    m_service.onHandshake([](int) { return GetParam().reply; });
    EXPECT_FALSE(m_transport.callWithTexts(m_reply, "init", {}, DataMode::Encrypted));
    EXPECT_EQ(m_service.posts(), 1);
    expectError(GetParam().errcode, GetParam().msg);
}

// Empty text, including text that is empty once cut at a leading zero byte, gives 访问失败; status 500
// or JSON that is truncated, undecodable or nested too deeply gives 访问错误; a refusal keeps the
// service's own code and message in either encoding; a reply that is not an object leaves both
// members empty; and an unusable key leaves the handshake's success reply while the call still
// returns false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedHandshake,
    testing::Values(
        HandshakeCase{"Empty", {"", 200}, "9999", "服务器访问失败!"},
        HandshakeCase{"StartsWithZeroByte", {std::string("\0{}", 3)}, "9999", "服务器访问失败!"},
        HandshakeCase{"Status500", {"oops", 500}, "9999", "服务器访问错误!"},
        HandshakeCase{"Truncated", {R"({"errcode":"0","data":"EA42)"}, "9999", "服务器访问错误!"},
        HandshakeCase{
            "NeitherUtf8NorGbk", {"{\"errcode\":\"0\",\"data\":\"\xFF\"}"}, "9999", "服务器访问错误!"},
        HandshakeCase{
            "NestedTooDeep", {R"({"errcode":)" + nestedArray(66000) + "}"}, "9999", "服务器访问错误!"},
        HandshakeCase{"ServiceRefuses", {R"({"errcode":"7","msg":"拒绝"})"}, "7", "拒绝"},
        HandshakeCase{
            "ServiceRefusesInGbk", {"{\"errcode\":\"7\",\"msg\":\"\xBE\xDC\xBE\xF8\"}"}, "7", "拒绝"},
        HandshakeCase{"RefusalBeforeAZeroByte",
                      {std::string(R"({"errcode":"7","msg":"拒绝"})") + '\0' + "\xFF\xFF"},
                      "7",
                      "拒绝"},
        HandshakeCase{"NotAnObject", {"[1,2]"}, "", ""},
        // A key that decodes to nothing leaves the handshake's own success reply.
        HandshakeCase{"EmptyKey", {R"({"errcode":"0","msg":"","data":""})"}, "0", ""},
        HandshakeCase{"OddLengthKey", {R"({"errcode":"0","msg":"","data":"EA4"})"}, "0", ""},
        HandshakeCase{"NonHexKey", {R"({"errcode":"0","msg":"","data":"ZZZZ"})"}, "0", ""}),
    [](const testing::TestParamInfo<HandshakeCase>& instance) { return instance.param.name; });

// Like HandshakeCase, plus the data mode the call asks for.
struct CallReplyCase {
    const char* name;
    RawReply reply;
    DataMode mode;
    const char* errcode;
    const char* msg;
};

// Test names show the case name rather than the bytes of the case.
void PrintTo(const CallReplyCase& c, std::ostream* out) { *out << c.name; }

class FailedCall : public ServiceTransportTest, public testing::WithParamInterface<CallReplyCase> {};

TEST_P(FailedCall, FillsTheClientsOwnErrorReply) {
    m_service.onCall([](const ServiceRequest&) { return GetParam().reply; });
    EXPECT_FALSE(m_transport.callWithTexts(m_reply, "f", {}, GetParam().mode));
    // Each case gets past the handshake, so both posts are made.
    EXPECT_EQ(m_service.posts(), 2);
    expectError(GetParam().errcode, GetParam().msg);
}

// Failures of the envelope itself give 访问失败 or 访问错误 as for the handshake, while failures in the
// data member give the message ending in 2: too deep after decryption, odd length, non-hex,
// encrypted for request number 1 instead of this call's 3456, or plain data that is not JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCall,
    testing::Values(
        CallReplyCase{"Empty", {""}, DataMode::Encrypted, "9999", "服务器访问失败!"},
        CallReplyCase{"Status500", {"oops", 500}, DataMode::Encrypted, "9999", "服务器访问错误!"},
        CallReplyCase{"NotJson", {"<html>"}, DataMode::Encrypted, "9999", "服务器访问错误!"},
        CallReplyCase{
            "Truncated", {R"({"errcode":"0","msg":"","da)"}, DataMode::Encrypted, "9999", "服务器访问错误!"},
        CallReplyCase{"NeitherUtf8NorGbk",
                      {"{\"errcode\":\"0\",\"msg\":\"\xFF\",\"data\":\"\"}"},
                      DataMode::Encrypted,
                      "9999",
                      "服务器访问错误!"},
        // The service's own refusal survives a reply in GBK or one followed by a zero byte.
        CallReplyCase{
            "RefusalInGbk",
            {"{\"errcode\":\"1003\",\"msg\":\"\xD3\xA6\xD3\xC3\xB2\xBB\xB4\xE6\xD4\xDA\",\"data\":\"\"}"},
            DataMode::Encrypted,
            "1003",
            "应用不存在"},
        CallReplyCase{"RefusalBeforeAZeroByte",
                      {std::string(R"({"errcode":"1005","msg":"参数错误","data":""})") + '\0' + "\xFF<html>"},
                      DataMode::Encrypted,
                      "1005",
                      "参数错误"},
        CallReplyCase{"NestedTooDeep",
                      {R"({"errcode":)" + nestedArray(66000) + "}"},
                      DataMode::Encrypted,
                      "9999",
                      "服务器访问错误!"},
        CallReplyCase{
            "DataNestedTooDeep",
            FakeService::envelope("0", "",
                                  encryptReplyData(R"({"payurl":)" + nestedArray(47000) + "}", 3456)),
            DataMode::Encrypted, "9999", "服务器访问错误!2"},
        CallReplyCase{"OddLengthData", FakeService::envelope("0", "", "ABC"), DataMode::Encrypted, "9999",
                      "服务器访问错误!2"},
        CallReplyCase{"NonHexData", FakeService::envelope("0", "", "XYZW"), DataMode::Encrypted, "9999",
                      "服务器访问错误!2"},
        CallReplyCase{"DataUnderAnotherKey", FakeService::envelope("0", "", encryptReplyData("{}", 1)),
                      DataMode::Encrypted, "9999", "服务器访问错误!2"},
        CallReplyCase{"PlainDataNotJson", FakeService::envelope("0", "", "1| |2"), DataMode::Plain, "9999",
                      "服务器访问错误!2"}),
    [](const testing::TestParamInfo<CallReplyCase>& instance) { return instance.param.name; });

TEST_F(ServiceTransportTest, UnreachableEndpointFailsWithoutReply) {
    m_transport.setEndpoint(test::closedInitUrl(), kServiceAppId);
    // Nothing answers at this endpoint, so there is no reply text and the 访问失败 message is left.
    EXPECT_FALSE(m_transport.callWithTexts(m_reply, "init", {}, DataMode::Encrypted));
    expectError("9999", "服务器访问失败!");
}

TEST_F(ServiceTransportTest, GiganticReplyFailsWithoutReply) {
    // A reply longer than kMaxReplyBytes is dropped like a missing one, giving 访问失败 rather than
    // the 访问错误 of a bad parse.
    m_service.onCall([](const ServiceRequest&) { return RawReply{std::string(kMaxReplyBytes + 10, '[')}; });
    EXPECT_FALSE(m_transport.callWithTexts(m_reply, "f", {}, DataMode::Encrypted));
    expectError("9999", "服务器访问失败!");
}

TEST_F(ServiceTransportTest, EveryCallUsesAFreshKey) {
    // The default scripts answer both calls, and two handshakes for two calls show that no key is
    // reused across calls.
    ASSERT_TRUE(m_transport.callWithTexts(m_reply, "a", {}, DataMode::Plain));
    ASSERT_TRUE(m_transport.callWithTexts(m_reply, "b", {}, DataMode::Plain));
    EXPECT_EQ(m_service.handshakes(), 2);
    EXPECT_EQ(m_service.calls().size(), 2u);  // each opened only with the key handed out just before
    EXPECT_EQ(m_service.posts(), 4);
}

}  // namespace
}  // namespace k3
