#include "server/admin/admin_endpoint.h"
#include "server/http/transport_limits.h"

#include "platform/clock.h"
#include "server/admin/admin_fields.h"
#include "server/admin/admin_token.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_intake.h"
#include "server/feed/random_source.h"
#include "server/store/open_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace k3 {
namespace {

// Eight hours in seconds, the Beijing offset used by the fake clock and by localOf.
constexpr int64_t kChinaOffset = 8 * 3600;
constexpr const char* kToken = "s3cret-Token";
constexpr const char* kForm = "application/x-www-form-urlencoded";
constexpr const char* kJson = "application/json";

// Gives the UTC instant of a Beijing wall time: "2026-12-10 12:05:00" is read as if it were UTC,
// and subtracting 28800 gives 04:05 UTC. It dereferences the parse result, so the text must be a
// well-formed date and time.
int64_t localOf(std::string_view dateTime) { return *parseDateTimeAsUtc(dateTime) - kChinaOffset; }

// A call as an operator would write it; the transport hands the endpoint the request made of it.
struct AdminCall {
    std::string method;
    std::string target;  // path and query
    std::string authorization;
    std::string contentType;
    std::string body;
};

// The target is split at the first '?'; with no '?', substr with npos keeps the whole target as
// the path and the query is empty. A header is added only when its text is non-empty, so an empty
// authorization means no header at all, as the NoToken case needs. The fixed address is the one
// the notes and correction records name.
HttpRequest requestOf(const AdminCall& call) {
    HttpRequest request;
    request.method = call.method;
    const size_t question = call.target.find('?');
    request.path = call.target.substr(0, question);
    request.query = question == std::string::npos ? "" : call.target.substr(question + 1);
    if (!call.authorization.empty()) {
        request.headers.emplace_back("authorization", call.authorization);
    }
    if (!call.contentType.empty()) {
        request.headers.emplace_back("content-type", call.contentType);
    }
    request.body = call.body;
    request.clientAddress = "127.0.0.1";
    return request;
}

// A fed service's parts on a fake clock at 12:05, when 20261210022 is the timetable's latest draw.
class AdminEndpointTest : public ::testing::Test {
protected:
    // The feed is started before the intake and endpoint are built. The endpoint gets the default
    // body limit, which the OversizedBody case shows is 65536 bytes, and a callback that appends
    // each note to m_notes.
    AdminEndpointTest() {
        std::string error;
        m_store = openDrawStore(m_dir.file("draws.sqlite3"), error);
        m_feed = std::make_unique<DrawFeed>(*m_store, m_schedule, m_random, m_clock, DrawOrigin::Feed);
        m_feed->start(error);
        m_intake = std::make_unique<DrawIntake>(*m_store, m_schedule, m_clock);
        m_endpoint =
            std::make_unique<AdminEndpoint>(*m_feed, *m_intake, m_clock, kToken, kDefaultMaxBody,
                                            [this](const std::string& note) { m_notes.push_back(note); });
    }

    // Always posts to /admin/draw, sending the right token unless a test passes another
    // authorization.
    HttpReply post(const std::string& contentType, const std::string& body,
                   const std::string& authorization = std::string("Bearer ") + kToken) {
        return m_endpoint->answer(requestOf({"POST", "/admin/draw", authorization, contentType, body}));
    }
    HttpReply get(const std::string& target) {
        return m_endpoint->answer(requestOf({"GET", target, std::string("Bearer ") + kToken, "", ""}));
    }
    // nlohmann's parse throws on a body that is not JSON, so a test calls this only on replies
    // meant to carry JSON.
    static nlohmann::json json(const HttpReply& reply) { return nlohmann::json::parse(reply.body); }

    // Members are destroyed in reverse order of declaration, so the endpoint, intake and feed go
    // before the store and clock they were given.
    test::TempDir m_dir;
    // It is 12:05 Beijing time, so 20261210022, drawn at 12:00, is the newest scheduled draw and
    // 20261210023 the next, as the FuturePeriod refusal states.
    FakeClock m_clock{0, 0, localOf("2026-12-10 12:05:00"), kChinaOffset};
    DrawSchedule m_schedule{0};
    SystemRandom m_random;
    std::unique_ptr<DrawStore> m_store;
    std::unique_ptr<DrawFeed> m_feed;
    std::unique_ptr<DrawIntake> m_intake;
    std::unique_ptr<AdminEndpoint> m_endpoint;
    std::vector<std::string> m_notes;
};

// The escaped commas decode, and the numbers are stored in ascending order: "6,1,3" becomes
// "1,3,6". With no time given, the draw takes its timetable time of 12:00. Posting the same draw
// again with the fields in another order is "unchanged" and adds no note.
TEST_F(AdminEndpointTest, AFormPostStoresTheDrawAndTheFeedShowsItAtOnce) {
    const HttpReply reply = post(kForm, "period=20261210022&numbers=6%2C1%2C3");
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(reply.body, R"({"period":"20261210022","numbers":"1,3,6","result":"added"})");
    EXPECT_EQ(reply.delay.count(), 0);
    EXPECT_EQ(m_feed->newestPeriod(), "20261210022");
    EXPECT_EQ(m_feed->status().last.numbers, "1,3,6");
    EXPECT_EQ(m_feed->status().last.drawTime, "2026-12-10 12:00:00");
    EXPECT_EQ(m_notes, std::vector<std::string>{"draw 20261210022 1,3,6 added through HTTP from 127.0.0.1"});

    EXPECT_EQ(post(kForm, "numbers=1,3,6&period=20261210022").body,
              R"({"period":"20261210022","numbers":"1,3,6","result":"unchanged"})");
    EXPECT_EQ(m_notes.size(), 1u);
}

// The numbers may come as a text or as a list. The first post gives its own time, 11:50:02, which
// the listing keeps after the correction.
TEST_F(AdminEndpointTest, AJsonPostCorrectsOnlyWhenAskedAndKeepsTheRecord) {
    ASSERT_EQ(
        post(kJson, R"({"period":"20261210021","numbers":"1,2,3","time":"2026-12-10 11:50:02"})").status,
        200);
    // Different numbers for a stored period are refused with 409 unless a correction is asked for.
    const HttpReply refused =
        post("application/json; charset=utf-8", R"({"period":"20261210021","numbers":[1,2,4]})");
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(json(refused)["error"],
              "period 20261210021 already holds 1,2,3; to store 1,2,4 instead ask for a correction "
              "(\"correct\": true)");

    // Moves the clock, so the correction's time differs from the draw's time.
    m_clock.setNow(localOf("2026-12-10 12:06:30"));
    const HttpReply corrected = post(kJson, R"({"period":"20261210021","numbers":[4,2,1],"correct":true})");
    EXPECT_EQ(corrected.status, 200) << corrected.body;
    EXPECT_EQ(corrected.body,
              R"({"period":"20261210021","numbers":"1,2,4","result":"corrected","was":"1,2,3"})");
    EXPECT_EQ(m_feed->status().last.numbers, "1,2,4");

    // The listing carries the draw's seed, taken from seedOfPeriod, and one correction record with
    // the old and new numbers, the clock time, the way it came and the request address.
    const HttpReply listed = get("/admin/draws?from=20261210021&count=5");
    ASSERT_EQ(listed.status, 200) << listed.body;
    EXPECT_EQ(json(listed), nlohmann::json::parse(R"({"draws":[{"period":"20261210021","numbers":"1,2,4",
        "time":"2026-12-10 11:50:02","extra":"吉林快三","seed":)" +
                                                  std::to_string(seedOfPeriod("20261210021")) +
                                                  R"(,"corrections":[{"old":"1,2,3","new":"1,2,4",
        "at":"2026-12-10 12:06:30","way":"http","address":"127.0.0.1"}]}]})"));
}

// "from" is an inclusive lower bound that need not be stored: from 002 the first stored period is
// 005. "count" limits the list, leaving it out still returns all three draws, and a "from" past
// the last stored draw gives an empty array rather than an error.
TEST_F(AdminEndpointTest, ListsFromAPeriodOldestFirst) {
    for (const char* period : {"20261210001", "20261210005", "20261210009"}) {
        ASSERT_EQ(post(kForm, std::string("period=") + period + "&numbers=1,1,1").status, 200);
    }
    const nlohmann::json listed = json(get("/admin/draws?from=20261210002&count=1"));
    ASSERT_EQ(listed["draws"].size(), 1u);
    EXPECT_EQ(listed["draws"][0]["period"], "20261210005");
    EXPECT_EQ(json(get("/admin/draws?from=20261210001"))["draws"].size(), 3u);
    EXPECT_EQ(json(get("/admin/draws?from=20261210010"))["draws"], nlohmann::json::array());
}

// Ten wrong tokens within a minute turn the address away for a minute, even with the right
// token; other addresses go on as before.
TEST_F(AdminEndpointTest, AnAddressThatKeepsGuessingIsTurnedAwayForAMinute) {
    // Sets the client address per request, since wrong tokens are counted per address.
    const auto from = [&](const std::string& address, const std::string& token) {
        HttpRequest request = requestOf({"GET", "/admin/draws?from=20261210001", "Bearer " + token, "", ""});
        request.clientAddress = address;
        return m_endpoint->answer(request);
    };
    // Nine wrong tokens at t=0, then the tenth at t=30 is itself still answered 401. The next
    // request from that address is refused with 429 even with the right token, and with no delay.
    // The lockout runs 60 s from the tenth wrong token, not from the first: it still holds at t=89
    // and ends at t=90.
    for (int i = 1; i < TokenGuesses::kWrongTokensAllowed; ++i) {
        ASSERT_EQ(from("203.0.113.7", "guess-" + std::to_string(i)).status, 401) << i;
    }
    m_clock.advance(30);
    EXPECT_EQ(from("203.0.113.7", "guess-10").status, 401);
    const HttpReply turnedAway = from("203.0.113.7", kToken);
    EXPECT_EQ(turnedAway.status, 429);
    EXPECT_EQ(turnedAway.delay, std::chrono::milliseconds(0));
    EXPECT_EQ(from("203.0.113.8", kToken).status, 200);
    m_clock.advance(59);
    EXPECT_EQ(from("203.0.113.7", kToken).status, 429);
    m_clock.advance(1);
    EXPECT_EQ(from("203.0.113.7", kToken).status, 200);
}

// An IPv6 guesser counts by its /64: a new address of the same /64 for each guess is turned
// away all the same, while the next /64 is not.
TEST_F(AdminEndpointTest, GuessesFromOneIpv6PrefixCountTogether) {
    // Each guess comes from a new address inside 2001:db8:1:2::/64.
    const auto from = [&](const std::string& address, const std::string& token) {
        HttpRequest request = requestOf({"GET", "/admin/draws?from=20261210001", "Bearer " + token, "", ""});
        request.clientAddress = address;
        return m_endpoint->answer(request).status;
    };
    // All ten guesses, including the tenth, are answered 401; only the request after them is
    // turned away.
    for (int i = 1; i <= TokenGuesses::kWrongTokensAllowed; ++i) {
        ASSERT_EQ(from("2001:db8:1:2::" + std::to_string(i), "guess"), 401) << i;
    }
    // This address differs only in its last 64 bits, so it shares the /64 of the guesses and is
    // turned away. 2001:db8:1:3::1 differs in the fourth group, so it falls in another /64 and is
    // answered.
    EXPECT_EQ(from("2001:db8:1:2:ffff::1", kToken), 429);
    EXPECT_EQ(from("2001:db8:1:3::1", kToken), 200);
}

// Wrong tokens of an earlier minute do not add to those of the next.
TEST_F(AdminEndpointTest, WrongTokensOfEarlierMinutesAreForgotten) {
    // Three rounds of nine wrong tokens make 27, well past the ten allowed, but each round is
    // followed by a jump past the window, so no round ever reaches the limit.
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i < TokenGuesses::kWrongTokensAllowed; ++i) {
            HttpRequest request = requestOf({"GET", "/admin/draws?from=20261210001", "Bearer wrong", "", ""});
            ASSERT_EQ(m_endpoint->answer(request).status, 401) << round << " " << i;
        }
        m_clock.advance(TokenGuesses::kWindowSeconds + 1);
    }
    EXPECT_EQ(get("/admin/draws?from=20261210001").status, 200);
}

// A call that must be refused. Its name labels the case in gtest's output and in the generated
// test name.
struct Refusal {
    const char* name;
    AdminCall call;
    int status;
    const char* error;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class AdminRefusalTest : public AdminEndpointTest, public ::testing::WithParamInterface<Refusal> {};

// For every refusal: the expected status and reason, a delay only on 401, no echo of the token in
// the body, an empty store and no note.
TEST_P(AdminRefusalTest, IsAnsweredWithItsStatusAndReasonAndStoresNothing) {
    const Refusal& refusal = GetParam();
    const HttpReply reply = m_endpoint->answer(requestOf(refusal.call));
    EXPECT_EQ(reply.status, refusal.status);
    EXPECT_EQ(json(reply)["error"], refusal.error);
    EXPECT_EQ(reply.delay,
              refusal.status == 401 ? AdminEndpoint::kRefusalDelay : std::chrono::milliseconds(0));
    EXPECT_EQ(reply.body.find(kToken), std::string::npos);
    EXPECT_TRUE(m_store->latest(1).value.empty());
    EXPECT_TRUE(m_notes.empty());
}

const std::string kBearer = std::string("Bearer ") + kToken;
const std::string kGoodForm = "period=20261210020&numbers=1,2,3";
constexpr const char* kNoToken = R"(a valid "Authorization: Bearer <token>" header is needed)";

// The token is checked before the path, so an unknown path without a token gets 401, not 404. A
// token off by one character, cut short, with an extra character, or under another scheme gets the
// same reason, so the reply does not tell which part was wrong. The count must be 1 to 1000. The
// lambda turns each name into the test's suffix; gtest needs these names to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminRefusalTest,
    ::testing::Values(
        Refusal{"NoToken", {"POST", "/admin/draw", "", kForm, kGoodForm}, 401, kNoToken},
        Refusal{
            "WrongToken", {"POST", "/admin/draw", "Bearer s3cret-Tokem", kForm, kGoodForm}, 401, kNoToken},
        Refusal{"TokenPrefix", {"POST", "/admin/draw", "Bearer s3cret", kForm, kGoodForm}, 401, kNoToken},
        Refusal{"TokenWithMore", {"POST", "/admin/draw", kBearer + "x", kForm, kGoodForm}, 401, kNoToken},
        Refusal{"OtherScheme",
                {"POST", "/admin/draw", std::string("Basic ") + kToken, kForm, kGoodForm},
                401,
                kNoToken},
        Refusal{"UnknownPathWithoutToken", {"GET", "/admin/secrets", "", "", ""}, 401, kNoToken},
        Refusal{"UnknownPath",
                {"GET", "/admin/secrets", kBearer, "", ""},
                404,
                "no such admin call; there are POST /admin/draw and GET /admin/draws"},
        Refusal{
            "GetOfThePost", {"GET", "/admin/draw", kBearer, "", ""}, 405, "/admin/draw answers POST only"},
        Refusal{"PostOfTheList",
                {"POST", "/admin/draws", kBearer, kForm, ""},
                405,
                "/admin/draws answers GET only"},
        Refusal{"OversizedBody",
                {"POST", "/admin/draw", kBearer, kForm, std::string(64 * 1024 + 1, 'a')},
                413,
                "the body is larger than 65536 bytes"},
        Refusal{"PlainText",
                {"POST", "/admin/draw", kBearer, "text/plain", kGoodForm},
                415,
                "the body must be application/json or application/x-www-form-urlencoded"},
        Refusal{"NotJson",
                {"POST", "/admin/draw", kBearer, kJson, "period=1"},
                400,
                "the body is not a JSON object"},
        Refusal{"JsonObjectAsNumbers",
                {"POST", "/admin/draw", kBearer, kJson, R"({"period":"20261210020","numbers":{}})"},
                400,
                "numbers: must be a text, a whole number, true/false or a list of whole numbers"},
        Refusal{"UnknownField",
                {"POST", "/admin/draw", kBearer, kForm, kGoodForm + "&seed=5"},
                400,
                "seed: not a field of a draw (period, numbers, time, correct)"},
        Refusal{"FieldTwice",
                {"POST", "/admin/draw", kBearer, kForm, kGoodForm + "&period=20261210021"},
                400,
                "period: given twice"},
        Refusal{"BadEscape",
                {"POST", "/admin/draw", kBearer, kForm, "period=2026%G1"},
                400,
                "a field is not correctly percent-escaped"},
        Refusal{"BadFlag",
                {"POST", "/admin/draw", kBearer, kForm, kGoodForm + "&correct=maybe"},
                400,
                "correct: must be true or false"},
        Refusal{"SevenInJson",
                {"POST", "/admin/draw", kBearer, kJson, R"({"period":"20261210020","numbers":[1,2,7]})"},
                400,
                R"(numbers "1,2,7": "7" is not a die's number 1 to 6)"},
        Refusal{
            "FuturePeriod",
            {"POST", "/admin/draw", kBearer, kForm, "period=20261210030&numbers=1,2,3"},
            400,
            R"(period "20261210030": more than one draw ahead of the timetable, whose next draw is 20261210023)"},
        Refusal{"NoPeriod",
                {"POST", "/admin/draw", kBearer, kForm, "numbers=1,2,3"},
                400,
                R"(period "": must be 11 digits, the day YYYYMMDD and the draw 001 to 082)"},
        Refusal{"ListWithoutFrom",
                {"GET", "/admin/draws?count=5", kBearer, "", ""},
                400,
                "from: a period YYYYMMDD and 001 to 082 is needed"},
        Refusal{"ListCountZero",
                {"GET", "/admin/draws?from=20261210001&count=0", kBearer, "", ""},
                400,
                "count: must be 1 to 1000"},
        Refusal{"ListCountLarge",
                {"GET", "/admin/draws?from=20261210001&count=1001", kBearer, "", ""},
                400,
                "count: must be 1 to 1000"},
        Refusal{"ListUnknownParameter",
                {"GET", "/admin/draws?from=20261210001&to=20261210009", kBearer, "", ""},
                400,
                "to: not a parameter of the list (from, count)"}),
    [](const ::testing::TestParamInfo<Refusal>& instance) { return std::string(instance.param.name); });

// The scheme is accepted as "bearer" in lower case. A 401 carries exactly one extra header,
// WWW-Authenticate: Bearer.
TEST_F(AdminEndpointTest, TheSchemeIsReadInAnyCaseAndARefusalAsksForIt) {
    EXPECT_EQ(post(kForm, kGoodForm, std::string("bearer ") + kToken).status, 200);
    const HttpReply refused = post(kForm, kGoodForm, "Bearer nope");
    EXPECT_EQ(refused.headers,
              (std::vector<std::pair<std::string, std::string>>{{"WWW-Authenticate", "Bearer"}}));
}

// '+' decodes to a blank and percent escapes decode to raw UTF-8 bytes. A key with no '=' gets an
// empty value, and the empty pair between "&&" is skipped, leaving four fields.
TEST(AdminFields, FormTextsAreDecoded) {
    std::string error;
    const std::optional<AdminFields> fields = readFormFields("a=1+2&b=%E5%90%89&c&&d=", error);
    ASSERT_TRUE(fields) << error;
    EXPECT_EQ(*fields, (AdminFields{{"a", "1 2"}, {"b", "吉"}, {"c", ""}, {"d", ""}}));
}

// A whole number becomes its decimal text, a list is joined with commas in the given order (no
// sorting at this stage), and a flag becomes "true" or "false". A top level that is not an object
// fails, as does a list mixing texts and numbers, and the error text is set on failure.
TEST(AdminFields, JsonValuesBecomeTexts) {
    std::string error;
    const std::optional<AdminFields> fields =
        readJsonFields(R"({"period":20261210001,"numbers":[3,1,2],"correct":false,"time":"t"})", error);
    ASSERT_TRUE(fields) << error;
    EXPECT_EQ(
        *fields,
        (AdminFields{{"period", "20261210001"}, {"numbers", "3,1,2"}, {"correct", "false"}, {"time", "t"}}));
    EXPECT_FALSE(readJsonFields("[1,2]", error));
    EXPECT_FALSE(readJsonFields(R"({"numbers":[1,"2",3]})", error));
    EXPECT_EQ(error, "numbers: must be a text, a whole number, true/false or a list of whole numbers");
}

// The token is trimmed as a secret file is. A token of exactly kShortestAdminToken characters, 32,
// is accepted; 31 is refused with a message that counts the characters. isAdminToken compares the
// whole text, so a prefix or a longer text fails, and an empty pair never matches.
TEST(AdminToken, IsReadTrimmedAndComparedWhole) {
    test::TempDir dir;
    std::string error;
    const std::string token = "s3cret token of thirty-two chars";
    ASSERT_EQ(token.size(), kShortestAdminToken);
    std::ofstream(dir.file("token")) << "  " << token << "\r\n\n";
    EXPECT_EQ(readAdminToken(dir.file("token"), error), token);

    std::ofstream(dir.file("short")) << token.substr(1) << "\n";
    EXPECT_FALSE(readAdminToken(dir.file("short"), error));
    EXPECT_EQ(error, "the admin token in " + dir.file("short") +
                         " has 31 characters; at least 32 are needed (e.g. from: head -c 24 /dev/urandom | base64)");

    std::ofstream(dir.file("blank")) << " \n\t\r\n";
    EXPECT_FALSE(readAdminToken(dir.file("blank"), error));
    EXPECT_EQ(error, "the admin token file " + dir.file("blank") + " is empty");
    EXPECT_FALSE(readAdminToken(dir.file("missing"), error));
    EXPECT_EQ(error, "cannot read the admin token file " + dir.file("missing"));

    EXPECT_TRUE(isAdminToken("abc", "abc"));
    EXPECT_FALSE(isAdminToken("abd", "abc"));
    EXPECT_FALSE(isAdminToken("ab", "abc"));
    EXPECT_FALSE(isAdminToken("abcd", "abc"));
    EXPECT_FALSE(isAdminToken("", ""));
}

}  // namespace
}  // namespace k3
