// k3client: its command line, its commands against a scripted service, and the program's exit
// statuses.
#include "tools/k3client/client_command.h"

#include "json/json_object.h"
#include "platform/clock.h"
#include "service/service_client.h"
#include "tests/support/child_process.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/fake_service.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace k3 {
namespace {

using test::FakeService;

// One command line and what parsing should make of it; action and initUrl are checked only when
// valid is true.
struct ParseCase {
    std::vector<std::string> arguments;
    bool valid;
    ClientAction action;
    std::string initUrl;
};

// Lets gtest name a failing case by its arguments, joined with spaces.
void PrintTo(const ParseCase& c, std::ostream* out) {
    for (const std::string& a : c.arguments) *out << a << ' ';
}

class ParseClientArguments : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseClientArguments, AcceptsOnlyTheKnownCommands) {
    // The second argument is the default init address, used when --init is not given.
    const std::optional<ClientCommand> command =
        parseClientArguments(GetParam().arguments, "http://default/").command;
    ASSERT_EQ(command.has_value(), GetParam().valid);
    if (command) {
        EXPECT_EQ(command->action, GetParam().action);
        EXPECT_EQ(command->initUrl, GetParam().initUrl);
    }
}

// Rejected here: no command, --init without a command, an empty --init address, a history count
// that is missing, not positive or not all digits, a word after a complete command, date without a
// value, and an unknown command.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseClientArguments,
    testing::Values(ParseCase{{"init"}, true, ClientAction::Init, "http://default/"},
                    ParseCase{{"--init", "http://x/", "newest"}, true, ClientAction::Newest, "http://x/"},
                    ParseCase{{"probe"}, true, ClientAction::Probe, "http://default/"},
                    ParseCase{{"history", "50"}, true, ClientAction::History, "http://default/"},
                    ParseCase{{"date", "2017-05-02"}, true, ClientAction::Date, "http://default/"},
                    ParseCase{{}, false, ClientAction::Init, ""},
                    ParseCase{{"--init", "http://x/"}, false, ClientAction::Init, ""},
                    ParseCase{{"--init", "", "init"}, false, ClientAction::Init, ""},
                    ParseCase{{"history"}, false, ClientAction::Init, ""},
                    ParseCase{{"history", "0"}, false, ClientAction::Init, ""},
                    ParseCase{{"history", "-3"}, false, ClientAction::Init, ""},
                    ParseCase{{"history", "5x"}, false, ClientAction::Init, ""},
                    ParseCase{{"init", "extra"}, false, ClientAction::Init, ""},
                    ParseCase{{"date"}, false, ClientAction::Init, ""},
                    ParseCase{{"fetch"}, false, ClientAction::Init, ""}));

TEST(ParseClientArguments, KeepsTheHistoryCountAndDate) {
    EXPECT_EQ(parseClientArguments({"history", "50"}, "u").command->historyCount, 50);
    // The date is kept as written; "2017-5-2" is not padded.
    EXPECT_EQ(parseClientArguments({"date", "2017-5-2"}, "u").command->date, "2017-5-2");
}

class K3ClientTest : public testing::Test {
protected:
    // Each test gets a service whose init reply points the draw and probe addresses back at the
    // same fake service. newestdraw gives one fixed draw, and both history calls give two rows, or
    // errcode 5 when m_historyFails is set.
    void SetUp() override {
        const std::string draw = m_service.url("/draw");
        const std::string probe = m_service.url("/newest");
        m_service.setProbeText("2017050233");
        m_service.onCall([this, draw, probe](const ServiceRequest& request) {
            if (request.funname == "init") {
                JsonObject data;
                JsonObject links;
                data.createEmpty();
                data.put("drawurl", draw);
                data.put("newphase", probe);
                data.put("version", "1.6");
                links.createEmpty();
                links.put("官网", "http://home/");
                links.put("充值", "http://pay/");
                // payurl is an object of named links; the init test expects them printed in the
                // order they were put.
                data.putValue("payurl", links);
                return FakeService::encryptedData(data.toText(), request);
            }
            if (request.funname == "newestdraw") {
                return FakeService::encryptedData(R"({"data":"1| |2017050233| |19:28"})", request);
            }
            if (request.funname == "select_draw" || request.funname == "select_draw_date") {
                return m_historyFails ? FakeService::envelope("5", "维护", "")
                                      : FakeService::envelope("0", "", R"({"data":"a|+|b\r\nc|+|d"})");
            }
            return FakeService::envelope("1", "unknown", "");
        });
    }

    int run(std::vector<std::string> arguments) {
        // Each run points the client at this service's /init, so parsing gets an empty default
        // address that is never used.
        arguments.insert(arguments.begin(), {"--init", m_service.url("/init")});
        const std::optional<ClientCommand> command = parseClientArguments(arguments, "").command;
        EXPECT_TRUE(command.has_value());
        return runClientCommand(*command, m_client, m_out, m_err);
    }

    FakeService m_service;
    bool m_historyFails = false;
    FakeClock m_clock{1000, 7, 1494000000};
    ServiceClient m_client{m_clock};
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(K3ClientTest, InitPrintsEveryFieldAndTheLinksInOrder) {
    EXPECT_EQ(run({"init"}), 0);
    // The fields the init reply leaves out are printed with an empty value.
    EXPECT_EQ(m_out.str(), "userurl: \ndrawurl: " + m_service.url("/draw") +
                               "\nnewphase: " + m_service.url("/newest") +
                               "\nadvert1: \nadvert2: \nversion: 1.6\nproupurl: \n"
                               "link: 官网 http://home/\nlink: 充值 http://pay/\nseo: \n");
}

TEST_F(K3ClientTest, CommandsPrintTheirResults) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"newest"}, "1\n2017050233\n19:28\n"},
        {{"history", "2"}, "a|+|b\nc|+|d\n"},
        {{"date", "2017-05-02"}, "a|+|b\nc|+|d\n"},
        {{"probe"}, "2017050233\n"}};
    for (const auto& [arguments, printed] : cases) {
        SCOPED_TRACE(arguments[0]);
        // Only stdout is cleared between cases; m_err keeps every error so far for the failure
        // message.
        m_out.str("");
        EXPECT_EQ(run(arguments), 0) << m_err.str();
        EXPECT_EQ(m_out.str(), printed);
    }
    // The fourth call opened is the history command's: its parameters are an empty first value and
    // the count "2".
    EXPECT_EQ(m_service.calls()[3].params, (std::vector<std::string>{"", "2"}));
}

TEST_F(K3ClientTest, FailuresPrintTheReasonAndExitWithOne) {
    m_historyFails = true;
    EXPECT_EQ(run({"history", "50"}), kExitFailure);
    // The error line is the command's own prefix, then the reply's msg, then its errcode. Nothing
    // reaches stdout.
    EXPECT_EQ(m_err.str(), "获取最新开奖数据失败!维护 错误代码：5\n");
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(K3ClientTest, FailedNewestPrintsTheReplysMessageAndCode) {
    m_service.onCall([this](const ServiceRequest& request) {
        if (request.funname == "init") {
            // Here the init reply names only drawurl, and every other call fails with errcode 8.
            return FakeService::encryptedData(R"({"drawurl":")" + m_service.url("/draw") + "\"}", request);
        }
        return FakeService::envelope("8", "无开奖", "");
    });
    EXPECT_EQ(run({"newest"}), kExitFailure);
    // The failed newest prints the reply's message and code with no prefix of its own.
    EXPECT_EQ(m_err.str(), "无开奖 错误代码：8\n");
}

// The real program's exit status and what it wrote to each stream.
test::ProgramRun runK3client(const std::vector<std::string>& arguments) {
    // Runs the built k3client binary as a child and collects its exit status, stdout and stderr.
    return test::runProgram(K3CLIENT_PATH, arguments);
}

TEST(K3ClientProgram, ExitStatuses) {
    FakeService service;
    service.onCall([](const ServiceRequest& request) {
        return FakeService::encryptedData(R"({"version":"2.0"})", request);
    });
    // The real program against a live FakeService: the exit status covers the whole path from
    // command line to printed reply.
    const test::ProgramRun ok = runK3client({"--init", service.url("/init"), "init"});
    EXPECT_EQ(ok.exitStatus, 0) << ok.errors;
    EXPECT_NE(ok.output.find("version: 2.0\n"), std::string::npos) << ok.output;

    // "many" is not a count: a usage error, reported with the program's name and a pointer to
    // --help.
    const test::ProgramRun usage = runK3client({"history", "many"});
    EXPECT_EQ(usage.exitStatus, kExitUsage);
    EXPECT_TRUE(usage.errors.starts_with("k3client: ")) << usage.errors;
    EXPECT_NE(usage.errors.find("Try 'k3client --help'"), std::string::npos) << usage.errors;

    const test::ProgramRun help = runK3client({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.output.starts_with("usage: k3client")) << help.output;

    // closedInitUrl names a loopback port nobody listens on, so init cannot connect and the
    // program exits with kExitFailure and the client's connection message.
    const test::ProgramRun failed = runK3client({"--init", test::closedInitUrl(), "probe"});
    EXPECT_EQ(failed.exitStatus, kExitFailure);
    EXPECT_EQ(failed.errors, "初始化连接服务器失败！：服务器访问失败! 错误代码：9999\n");
}

}  // namespace
}  // namespace k3
