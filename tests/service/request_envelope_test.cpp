// The envelope against independently computed vectors, and every layer against its inverse.
#include "service/request_envelope.h"

#include "json/json_array.h"
#include "json/json_object.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

TEST(RequestEnvelope, FixedKeyIsTheSharedKey) { EXPECT_EQ(fixedKey(), "38fk20mz71qa95pw64xe03"); }

TEST(RequestEnvelope, Rc4MatchesThePublishedVector) {
    // The result is read through toHex, which writes uppercase digits.
    EXPECT_EQ(toHex(rc4("Key", "Plaintext")), "BBF316E8D940AF0AD3");
}

TEST(RequestEnvelope, EncryptRequestKnownAnswer) {
    // Six characters of escaped text become 24 hex digits, 12 bytes, so the cipher is longer than
    // its text. decryptRequest gives the text back under the same key.
    EXPECT_EQ(encryptRequest("%7B%7D", "q7Wm2Rk9"), "1E9CE6EA4C13EC9FC3271E11");
    EXPECT_EQ(decryptRequest("1E9CE6EA4C13EC9FC3271E11", "q7Wm2Rk9"), "%7B%7D");
}

TEST(RequestEnvelope, HandshakeDataKnownAnswer) {
    // An eight-character key becomes 16 hex digits. Decoding accepts hex letters of either case.
    EXPECT_EQ(makeHandshakeData("q7Wm2Rk9"), "EA42D890B0569FAB");
    EXPECT_EQ(decodeHandshakeData("EA42D890B0569FAB"), "q7Wm2Rk9");
    EXPECT_EQ(decodeHandshakeData("ea42d890b0569fab"), "q7Wm2Rk9");
}

TEST(RequestEnvelope, ReplyKeyIsTheScaledRequestNumber) {
    // All three cases fit the request number times 1973, written in decimal. 3456 × 1973 =
    // 6818688, 9999 × 1973 = 19728027, and 0 gives 0.
    EXPECT_EQ(replyKeyFor(3456), "6818688");
    EXPECT_EQ(replyKeyFor(0), "0");
    EXPECT_EQ(replyKeyFor(9999), "19728027");
}

struct ReplyVector {
    const char* data;
    int64_t requestNumber;
    const char* json;
};

void PrintTo(const ReplyVector& c, std::ostream* out) { *out << c.requestNumber; }

class DecryptReplyData : public testing::TestWithParam<ReplyVector> {};

// Each vector is checked both ways, so decryptReplyData and encryptReplyData stay exact inverses
// under one request number. Both 16-byte JSON texts come out as 64 hex digits.
TEST_P(DecryptReplyData, GivesTheJsonAndBack) {
    const ReplyVector& vector = GetParam();
    EXPECT_EQ(decryptReplyData(vector.data, vector.requestNumber), vector.json);
    EXPECT_EQ(encryptReplyData(vector.json, vector.requestNumber), vector.data);
}

INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, DecryptReplyData,
    testing::Values(ReplyVector{"AD41CEBCB542C1A5919F11280A8E3C41E296A05A64F093326D4B650D97F3C328", 3456,
                                R"({"data":"1| |2"})"},
                    ReplyVector{"AA34B7BBB532C3AAE5EE14580CFF3C36E295A85D64F693326C3D607B97F4C028", 42,
                                "{\"版本\":\"1.5\"}"}));

// The refused inputs are an odd length, non-hex letters, the first vector short of its last digit,
// a space and a percent escape. Each gives empty text from the two hex decoders and no value from
// decryptRequest.
TEST(RequestEnvelope, MalformedHexYieldsNothing) {
    for (const char* data : {"ABC", "ZZ", "AD41CEBCB542C1A5919F11280A8E3C41E296A05A64F093326D4B650D97F3C32",
                             "AD41 CEBC", "%7B"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(decryptReplyData(data, 3456), "");
        EXPECT_EQ(decodeHandshakeData(data), "");
        EXPECT_FALSE(decryptRequest(data, "q7Wm2Rk9").has_value());
    }
}

TEST(RequestEnvelope, WrongCallKeyIsRecognised) {
    const std::string cipher = encryptRequest(urlEscape(R"({"rand":"1"})"), "rightKey");
    // A cipher made under one key gives no value at all under another, rather than garbled text,
    // and the right key still opens it.
    EXPECT_FALSE(decryptRequest(cipher, "wrongKey").has_value());
    EXPECT_EQ(decryptRequest(cipher, "rightKey"), urlEscape(R"({"rand":"1"})"));
}

struct EscapeCase {
    const char* text;
    const char* escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class UrlEscape : public testing::TestWithParam<EscapeCase> {};

// Only letters, digits and -._~ stay as they are. Everything else, space included, becomes %XX
// with uppercase hex, one per UTF-8 byte, and percentDecode undoes each case exactly.
TEST_P(UrlEscape, EscapesAllButUnreservedAndDecodesBack) {
    EXPECT_EQ(urlEscape(GetParam().text), GetParam().escaped);
    EXPECT_EQ(percentDecode(GetParam().escaped), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEscape,
    testing::Values(EscapeCase{"", ""}, EscapeCase{"AZaz09-._~", "AZaz09-._~"}, EscapeCase{"{}", "%7B%7D"},
                    EscapeCase{"%", "%25"}, EscapeCase{"/?#&= +", "%2F%3F%23%26%3D%20%2B"},
                    EscapeCase{"\"\\:,[]", "%22%5C%3A%2C%5B%5D"}, EscapeCase{"开", "%E5%BC%80"},
                    EscapeCase{"\x7F\x01", "%7F%01"},
                    EscapeCase{R"({"a":"快三"})", "%7B%22a%22%3A%22%E5%BF%AB%E4%B8%89%22%7D"}));

TEST(PercentDecode, RejectsBrokenEscapes) {
    // Refused are a bare percent, a single digit, an escape cut off at the end, a non-hex digit
    // and a doubled percent.
    for (const char* text : {"%", "%4", "abc%", "%G0", "%%41"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(percentDecode(text).has_value());
    }
    // Lowercase hex is accepted, and '+' stays a plus rather than becoming a space.
    EXPECT_EQ(percentDecode("%e5%bc%80+x"), "开+x");
}

// The handshake body carries the seconds after GETRAND?; the call body carries the hex cipher
// after DATA=.
TEST(RequestEnvelope, BodiesOfTheTwoPosts) {
    EXPECT_EQ(handshakeBody(1494000000), "DATA=GETRAND?1494000000");
    EXPECT_EQ(callBody("0AFF"), "DATA=0AFF");
}

TEST(RequestEnvelope, RequestJsonHasItsMembersInOrder) {
    // Members come in the order rand, funname, appid, param. Both numbers are written as JSON
    // strings, and every parameter is a string in the array, empty ones included.
    EXPECT_EQ(buildRequestJson({3456, "select_draw", 2113, {"", "50"}}),
              R"({"rand":"3456","funname":"select_draw","appid":"2113","param":["","50"]})");
    EXPECT_EQ(buildRequestJson({7, "init", 2113, {}}),
              R"({"rand":"7","funname":"init","appid":"2113","param":[]})");
}

TEST(RequestEnvelope, SealedRequestOpensWithTheSameKey) {
    // The parameters hold non-ASCII text and the characters '/', '?' and '%', so the escaping
    // layer must carry them through sealing and opening unchanged.
    const ServiceRequest request{42, "getforecast", kServiceAppId, {"令牌", "a/b?c", "%"}};
    const std::optional<ServiceRequest> opened = openRequest(sealRequest(request, "k3y"), "k3y");
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->requestNumber, 42);
    EXPECT_EQ(opened->funname, "getforecast");
    EXPECT_EQ(opened->appId, kServiceAppId);
    EXPECT_EQ(opened->params, request.params);
    EXPECT_FALSE(openRequest(sealRequest(request, "k3y"), "other").has_value());
}

// Each text fails for one reason: it is empty, an array, not JSON, lacks param, gives rand as a
// number, gives param as an object, or has a non-string parameter.
TEST(RequestEnvelope, RequestJsonOfTheWrongShapeIsRefused) {
    for (const char* json : {"", "[]", "not json", R"({"rand":"1","funname":"f","appid":"2"})",
                             R"({"rand":1,"funname":"f","appid":"2","param":[]})",
                             R"({"rand":"1","funname":"f","appid":"2","param":{}})",
                             R"({"rand":"1","funname":"f","appid":"2","param":["a",3]})"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(parseRequestJson(json).has_value());
    }
}

// The request as the JSON library's value objects read it, member by member.
std::optional<ServiceRequest> readWithTheJsonLibrary(std::string_view json) {
    // The three members are read first with their types recorded, then checked together. All must
    // be strings and param must be an array, else no value; rand and appid go through textToInt.
    JsonObject object;
    JsonArray params;
    int32_t randType = 0;
    int32_t funnameType = 0;
    int32_t appIdType = 0;
    if (!object.parse(json)) {
        return std::nullopt;
    }
    ServiceRequest request;
    request.requestNumber = textToInt(object.get("rand", randType));
    request.funname = object.get("funname", funnameType);
    request.appId = textToInt(object.get("appid", appIdType));
    if (randType != JsonType::String || funnameType != JsonType::String || appIdType != JsonType::String ||
        !object.getMember("param", params)) {
        return std::nullopt;
    }
    // JsonArray positions start at 1, hence the loop from 1 to size inclusive. Any element that is
    // not a string refuses the whole request.
    for (int32_t i = 1; i <= params.size(); ++i) {
        int32_t type = 0;
        request.params.push_back(params.getAt(i, type));
        if (type != JsonType::String) {
            return std::nullopt;
        }
    }
    return request;
}

TEST(RequestEnvelope, RequestJsonIsReadAsTheJsonLibraryReadsIt) {
    // Nests 600 arrays inside param; whatever the library makes of that depth, parseRequestJson
    // must do the same.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    // The texts cover member order, unknown and duplicate members, wrong types, null, trailing
    // text, an escaped zero, a lone surrogate, a byte-order mark and an invalid UTF-8 byte.
    // parseRequestJson must accept exactly what the library accepts and give the same fields.
    for (const std::string& json : {
             std::string(R"({"rand":"12","funname":"getforecast","appid":"2113","param":["t","独胆","\u5f00"]})"),
             std::string(R"({"param":[],"appid":"2113","funname":"init","rand":"-7","extra":{"a":[1]}})"),
             std::string(R"({"rand":"1","funname":"f","appid":"2","param":["a"],"param":["b","c"]})"),
             std::string(R"({"rand":"1","funname":"f","funname":3,"appid":"2","param":[]})"),
             std::string(R"({"rand":"x9","funname":"","appid":"99999999999","param":[""]})"),
             std::string(R"({"rand":"1","funname":"f","appid":"2","param":{"a":"b"}})"),
             std::string(R"({"rand":"1","funname":"f","appid":"2","param":null})"),
             std::string(R"({"rand":"1","funname":"f","appid":"2","param":[["a"]]})"),
             std::string(R"({"rand":"1","funname":"f","appid":"2","param":[true]})"),
             std::string(R"({"rand":null,"funname":"f","appid":"2","param":[]})"),
             std::string(R"({"rand":"1","funname":"f","appid":"2","param":[]} trailing)"),
             std::string(R"({"rand":"1","funname":"f\u0000g","appid":"2","param":["\ud800"]})"),
             std::string(R"(["rand","1"])"),
             std::string("{\"rand\":\"1\",\"funname\":\"f\",\"appid\":\"2\",\"param\":[" + deep + "]}"),
             std::string("\xef\xbb\xbf{\"rand\":\"1\",\"funname\":\"f\",\"appid\":\"2\",\"param\":[]}"),
             std::string("{\"rand\":\"1\",\"funname\":\"\xff\",\"appid\":\"2\",\"param\":[]}"),
         }) {
        SCOPED_TRACE(json);
        const std::optional<ServiceRequest> read = parseRequestJson(json);
        const std::optional<ServiceRequest> expected = readWithTheJsonLibrary(json);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (read) {
            EXPECT_EQ(read->requestNumber, expected->requestNumber);
            EXPECT_EQ(read->funname, expected->funname);
            EXPECT_EQ(read->appId, expected->appId);
            EXPECT_EQ(read->params, expected->params);
        }
    }
}

struct ReplyTextCase {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const ReplyTextCase& c, std::ostream* out) { *out << c.name; }

class ReadReplyText : public testing::TestWithParam<ReplyTextCase> {};

// The text is cut at the first zero byte. The rest is kept as it is when it is UTF-8, converted
// when it is GBK, and left as raw bytes when it is neither.
TEST_P(ReadReplyText, StopsAtTheFirstZeroByteAndGivesUtf8) {
    EXPECT_EQ(readReplyText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReplyText,
    testing::Values(ReplyTextCase{"Utf8", R"({"msg":"参数错误"})", R"({"msg":"参数错误"})"},
                    ReplyTextCase{"Gbk", "{\"msg\":\"\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3\"}",
                                  R"({"msg":"参数错误"})"},
                    ReplyTextCase{"ZeroByte", std::string("{}\0trailing", 11), "{}"},
                    ReplyTextCase{"GbkBeforeAZeroByte", std::string("\xBA\xC3\0\xFF", 4), "好"},
                    ReplyTextCase{"LeadingZeroByte", std::string("\0{}", 3), ""},
                    ReplyTextCase{"NeitherUtf8NorGbk", "{\"msg\":\"\xFF\"}", "{\"msg\":\"\xFF\"}"},
                    ReplyTextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ReplyTextCase>& instance) { return instance.param.name; });

TEST(RequestEnvelope, ReplyJsonHasItsMembersInOrder) {
    // Members come in the order errcode, msg, data. Non-ASCII message text is written as it is,
    // not escaped.
    EXPECT_EQ(buildReplyJson("9999", "服务器访问失败!", ""),
              R"({"errcode":"9999","msg":"服务器访问失败!","data":""})");
}

struct RequestNumberCase {
    uint32_t ticks;
    int64_t secondsSinceBase;
    int32_t expected;
};

void PrintTo(const RequestNumberCase& c, std::ostream* out) { *out << c.ticks << "+" << c.secondsSinceBase; }

class MakeRequestNumber : public testing::TestWithParam<RequestNumberCase> {};

TEST_P(MakeRequestNumber, KeepsTheLastFourDigitsOfTicksPlusSeconds) {
    // The fake clock's local time runs at UTC+8, so seconds since the local base equal its UTC now.
    FakeClock clock(GetParam().ticks, 0, GetParam().secondsSinceBase);
    // The number is (ticks + seconds) mod 10000. For example, 123456 + 1494000000 = 1494123456
    // gives 3456, and 1494000042 gives 42 without leading zeros.
    EXPECT_EQ(makeRequestNumber(clock), GetParam().expected);
}

// The last case reads 0xFFFFFFFF as -1, so -1 + 1494000000 = 1493999999 gives 9999.
INSTANTIATE_TEST_SUITE_P(Cases, MakeRequestNumber,
                         testing::Values(RequestNumberCase{123456, 1494000000, 3456},
                                         RequestNumberCase{0, 1494005678, 5678},
                                         RequestNumberCase{0, 1494000042, 42},
                                         // past 24.8 days of uptime the tick count reads negative
                                         RequestNumberCase{0xFFFFFFFFu, 1494000000, 9999}));

}  // namespace
}  // namespace k3
