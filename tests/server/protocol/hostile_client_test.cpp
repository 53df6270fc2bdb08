// What a hostile client can make the service do, in-process: a call under a key it never got
// tries only a few keys, a forecast call is one bounded store read, and an IPv6 client cannot
// spread itself over its /64 to pass the connection cap.
#include "draws/draw_time.h"
#include "platform/clock.h"
#include "server/feed/draw_feed.h"
#include "server/feed/random_source.h"
#include "server/http/client_address.h"
#include "server/http/connection_limiter.h"
#include "server/protocol/call_key_registry.h"
#include "server/protocol/call_key_tag.h"
#include "server/protocol/draw_functions.h"
#include "server/protocol/protocol_endpoint.h"
#include "server/store/open_store.h"
#include "service/request_envelope.h"
#include "tests/support/made_up_draws.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <random>

namespace k3 {
namespace {

// Far more keys for one address than find may try in a single search.
constexpr int kManyHandshakes = 2000;

// A key the service would hand out, and its tag.
std::string someKey(std::mt19937& random) {
    // Sixteen lowercase letters drawn from the seeded generator, so each run issues the same keys.
    std::string key;
    for (int i = 0; i < 16; ++i) {
        key += static_cast<char>('a' + random() % 26);
    }
    return key;
}

// All 2000 keys belong to one address and carry the tags tagOfKey gives them. countingNone rejects
// every key and counts each try. Whatever the tag, the tries stay between 1 and kMostTrials + 1.
// The extra one allows for the tagged key, which is tried before the newest keys.
TEST(HostileCallKeyTest, AWrongKeyTriesAFewKeysHoweverManyTheAddressHolds) {
    CallKeyRegistry keys;
    std::mt19937 random(7);
    std::vector<std::string> issued;
    for (int i = 0; i < kManyHandshakes; ++i) {
        issued.push_back(someKey(random));
        keys.add("203.0.113.5", issued.back(), 100, tagOfKey(issued.back()));
    }
    size_t trials = 0;
    const auto countingNone = [&](std::string_view) {
        ++trials;
        return false;
    };
    const struct {
        const char* name;
        std::string tag;
    } wrongCalls[] = {
        {"no tag", ""},
        {"unknown tag", "\x01\x02\x03\x04\x05\x06\x07\x08"},
        {"tag of a key that does not fit", tagOfKey(issued.front())},
    };
    for (const auto& c : wrongCalls) {
        trials = 0;
        // The search runs at 101, one after the keys were added, so none has expired and only the
        // trial limit ends it.
        EXPECT_EQ(keys.find("203.0.113.5", 101, c.tag, countingNone), std::nullopt) << c.name;
        EXPECT_GE(trials, 1u) << c.name;
        EXPECT_LE(trials, CallKeyRegistry::kMostTrials + 1) << c.name;
    }
    // The oldest key is still reached at once through its tag.
    trials = 0;
    // The oldest key sits 2000 places from the newest, beyond reach of a newest-first search.
    // Through its tag it takes exactly one try.
    const std::string& oldest = issued.front();
    EXPECT_EQ(keys.find("203.0.113.5", 101, tagOfKey(oldest),
                        [&](std::string_view key) {
                            ++trials;
                            return key == oldest;
                        }),
              oldest);
    EXPECT_EQ(trials, 1u);
}

// Counts the store's reads and passes them on to a real store.
class CountingDrawStore final : public DrawStore {
public:
    explicit CountingDrawStore(DrawStore& store) : m_store(store) {}

    bool append(const std::vector<StoredDraw>& draws) override { return m_store.append(draws); }
    PutOutcome put(const std::vector<StoredDraw>& draws, const PutRules& rules) override {
        return m_store.put(draws, rules);
    }
    DrawsRead latest(int count) const override { return counted(m_store.latest(count)); }
    DrawsRead ofDay(std::string_view day) const override { return counted(m_store.ofDay(day)); }
    DrawRead find(std::string_view period) const override { return counted(m_store.find(period)); }
    DrawsRead findMany(const std::vector<std::string>& periods) const override {
        return counted(m_store.findMany(periods));
    }
    DrawsRead from(std::string_view period, int count) const override {
        return counted(m_store.from(period, count));
    }
    CorrectionsRead corrections(std::string_view period) const override {
        return counted(m_store.corrections(period));
    }
    void abandon() override { m_store.abandon(); }

    int reads() const { return m_reads; }

private:
    template <typename T>
    T counted(T value) const {
        ++m_reads;
        return value;
    }

    DrawStore& m_store;
    // Mutable because the counting read methods are const. Atomic so the count stays exact if
    // reads arrive from more than one thread.
    mutable std::atomic<int> m_reads = 0;
};

// 600 draws from 2026-12-01 001 on: with those the timetable makes up to 2026-12-10 022, the
// store holds more than RecentDraws::kCapacity.
std::vector<StoredDraw> olderDraws() {
    // Each made-up row becomes a record built from its first five columns. Its time is parsed from
    // the third column as Beijing time, and a row whose time fails to parse gets 0.
    std::vector<StoredDraw> draws;
    for (const std::vector<std::string>& row : test::madeUpDrawRows(600)) {
        const DrawRecord record{row[0], row[1], row[2], row[3], static_cast<int32_t>(std::stol(row[4]))};
        draws.push_back({record, parseBeijingTime(row[2]).value_or(0)});
    }
    return draws;
}

class HostileForecastTest : public ::testing::Test {
protected:
    // The order matters. The store is filled before the feed starts, and the feed reads through
    // the counting wrapper, so every read it makes after start is counted.
    HostileForecastTest() {
        std::string error;
        m_store = openDrawStore(m_dir.file("draws.sqlite3"), error);
        EXPECT_TRUE(m_store) << error;
        // More draws than the service holds in memory, so that older ones are read from the store.
        EXPECT_TRUE(m_store->append(olderDraws()));
        m_counting = std::make_unique<CountingDrawStore>(*m_store);
        m_feed = std::make_unique<DrawFeed>(*m_counting, m_schedule, m_random, m_clock);
        EXPECT_TRUE(m_feed->start(error)) << error;
        m_functions = makeDrawFunctions(*m_feed, "{}");
    }

    CallOutcome forecast(std::vector<std::string> keys) {
        // getforecast takes "token" and "独胆" as its first two arguments, followed by the period
        // keys.
        keys.insert(keys.begin(), {"token", "独胆"});
        return m_functions.at("getforecast").run(keys);
    }

    // Reads the real store directly rather than through the wrapper, so building expected values
    // never changes the read count.
    std::string numbersOf(const std::string& period) { return m_store->find(period).value->record.numbers; }

    test::TempDir m_dir;
    // The clock stands at 2026-12-10 04:05:00 UTC, on the last day of the made-up draws. Its last
    // argument is 8 × 3600 = 28800 seconds.
    FakeClock m_clock{0, 0, *parseDateTimeAsUtc("2026-12-10 04:05:00"), 8 * 3600};
    SystemRandom m_random;
    DrawSchedule m_schedule{0};
    std::unique_ptr<DrawStore> m_store;
    std::unique_ptr<DrawFeed> m_feed;
    std::unique_ptr<CountingDrawStore> m_counting;
    CallFunctions m_functions;
};

// The first count periods of the day "YYYYMMDD".
std::vector<std::string> periodsOf(const std::string& day, int count) {
    // Pads i to three digits after the day, so periodsOf("20261201", 82) gives 20261201001 through
    // 20261201082.
    std::vector<std::string> periods;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        periods.push_back(day + std::string(3 - number.size(), '0') + number);
    }
    return periods;
}

TEST_F(HostileForecastTest, KeysAreAnsweredOnceEachWithAtMostOneStoreRead) {
    const struct {
        const char* name;
        std::vector<std::string> keys;
        // Each mark is replaced once, at its first occurrence. $5 becomes the numbers of
        // 20261210005 and @2 those of 20261201002. Periods not in the store, such as 20991231001,
        // answer with an empty string.
        std::string expected;  // with $N for the stored numbers of period 2026121000N
        int reads;
    } cases[] = {
        {"stored and unstored, all held", {"20261210005", "20991231001"}, R"({"20261210005":"$5","20991231001":""})",
         0},
        {"a key older than the held draws reads the store once for all",
         {"20261201002", "20261210005", "20261201003"},
         R"({"20261201002":"@2","20261210005":"$5","20261201003":"@3"})",
         1},
        {"a key named twice keeps its first place",
         {"20261210007", "20261210005", "20261210007"},
         R"({"20261210007":"$7","20261210005":"$5"})",
         0},
        {"keys that are no periods are not read",
         {"abc", "2026121000", "20261210083", "20261310001", "20201210001"},
         R"({"abc":"","2026121000":"","20261210083":"","20261310001":"","20201210001":""})",
         1},
        {"only keys that are no periods", {"abc", "abc", ""}, R"({"abc":"","":""})", 0},
        {"no keys", {}, "{}", 0},
    };
    for (const auto& c : cases) {
        std::string expected = c.expected;
        // Only the digits that appear in the templates are tried, under both marks.
        for (const char digit : {'1', '2', '3', '5', '7'}) {
            for (const auto& [sign, day] : {std::pair{'$', "2026121000"}, std::pair{'@', "2026120100"}}) {
                const std::string mark = std::string(1, sign) + digit;
                if (const size_t at = expected.find(mark); at != std::string::npos) {
                    expected.replace(at, mark.size(), numbersOf(day + std::string(1, digit)));
                }
            }
        }
        // Reads are compared before and after each call, so reads made by the fixture setup do not
        // count.
        const int before = m_counting->reads();
        const CallOutcome outcome = forecast(c.keys);
        EXPECT_EQ(outcome.error, ServiceError::None) << c.name;
        EXPECT_EQ(outcome.data, expected) << c.name;
        EXPECT_EQ(m_counting->reads() - before, c.reads) << c.name;
    }
}

TEST_F(HostileForecastTest, AtMostAHundredKeysInOneCall) {
    // 82 older periods plus 18 held ones make 100 keys, the most one call may ask for. Answering
    // them costs a single read.
    std::vector<std::string> hundred = periodsOf("20261201", 82);
    for (const std::string& period : periodsOf("20261210", 18)) {
        hundred.push_back(period);
    }
    ASSERT_EQ(hundred.size(), kMaxForecastKeys);
    const int before = m_counting->reads();
    const CallOutcome answered = forecast(hundred);
    ASSERT_EQ(answered.error, ServiceError::None);
    EXPECT_EQ(m_counting->reads() - before, 1);
    // An ordered parse keeps the answer's order, so its first key must be the first period asked
    // for.
    const auto numbers = nlohmann::ordered_json::parse(answered.data);
    ASSERT_EQ(numbers.size(), kMaxForecastKeys);
    EXPECT_EQ(numbers.begin().key(), "20261201001");
    EXPECT_EQ(numbers["20261201082"], numbersOf("20261201082"));
    EXPECT_EQ(numbers["20261210018"], numbersOf("20261210018"));

    std::vector<std::string> over = hundred;
    // The 101st key repeats one already present, yet the count of keys given is still over the
    // limit.
    over.push_back("20261201001");  // counted even though it repeats a key
    const int beforeRefused = m_counting->reads();
    EXPECT_EQ(forecast(over).error, ServiceError::BadParameter);
    EXPECT_EQ(forecast(std::vector<std::string>(5000, "x")).error, ServiceError::BadParameter);
    // Neither refused call touches the store, including the one with 5000 keys.
    EXPECT_EQ(m_counting->reads(), beforeRefused);
}

// IPv6 addresses group by their first 64 bits, written as prefix::/64, so "::1" falls in "::/64".
// An IPv4-mapped address groups as its plain IPv4 address. IPv4 addresses and text that does not
// parse stay as they are.
TEST(HostileConnectionTest, AnIpv6ClientCountsByItsSlash64) {
    const struct {
        const char* address;
        const char* group;
    } cases[] = {
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"::ffff:198.51.100.7", "198.51.100.7"},
        {"198.51.100.7", "198.51.100.7"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connectionGroup(c.address), c.group) << c.address;
    }

    // Three addresses of one /64 are admitted, and any fourth from that /64 is refused, whichever
    // address it uses. The second constructor argument allows three per group.
    ConnectionLimiter limiter(100, 3);
    std::vector<ConnectionLimiter::Slot> held;
    for (const char* address : {"2001:db8:1:2::1", "2001:db8:1:2::ffff", "2001:db8:1:2:ffff:ffff:ffff:ffff"}) {
        std::optional<ConnectionLimiter::Slot> slot = limiter.admit(address);
        ASSERT_TRUE(slot) << address;
        held.push_back(std::move(*slot));
    }
    EXPECT_FALSE(limiter.admit("2001:db8:1:2::2"));
    EXPECT_FALSE(limiter.admit("2001:db8:1:2::1"));
    // The slot returned here is not kept, so it is released at once and does not count afterwards.
    EXPECT_TRUE(limiter.admit("2001:db8:1:3::1"));  // the next /64 is another subscriber
    held.pop_back();  // a connection of the /64 closes and its place is free again
    EXPECT_TRUE(limiter.admit("2001:db8:1:2::abcd"));
    // Only the two slots still in held count. The slots admitted for the other /64 and for ::abcd
    // were each released as soon as their statement ended.
    EXPECT_EQ(limiter.open(), 2u);
}

TEST(HostileConnectionTest, AnIpv4ClientMappedIntoIpv6SharesItsIpv4Count) {
    // The plain and the mapped form fall in the same group, so together they use both of its
    // places, while .8 forms a group of its own.
    ConnectionLimiter limiter(100, 2);
    std::optional<ConnectionLimiter::Slot> plain = limiter.admit("198.51.100.7");
    std::optional<ConnectionLimiter::Slot> mapped = limiter.admit("::ffff:198.51.100.7");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(mapped);
    EXPECT_FALSE(limiter.admit("198.51.100.7"));
    EXPECT_TRUE(limiter.admit("198.51.100.8"));
}

TEST(HostileConnectionTest, AnUncappedProxyDoesNotUseUpItsNeighboursCount) {
    // The listed address is exempt from the cap, so it takes five slots. Its neighbour ::11 shares
    // the /64 2001:db8::/64 yet is still admitted, so the exempt slots do not count toward that
    // group. After that the group's single place is taken and ::12 is refused.
    ConnectionLimiter limiter(100, 1, {"2001:db8::10"});
    std::vector<ConnectionLimiter::Slot> proxy;
    for (int i = 0; i < 5; ++i) {
        std::optional<ConnectionLimiter::Slot> slot = limiter.admit("2001:db8::10");
        ASSERT_TRUE(slot);
        proxy.push_back(std::move(*slot));
    }
    std::optional<ConnectionLimiter::Slot> neighbour = limiter.admit("2001:db8::11");
    EXPECT_TRUE(neighbour);
    EXPECT_FALSE(limiter.admit("2001:db8::12"));
}

}  // namespace
}  // namespace k3
