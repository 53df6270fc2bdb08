// Load generator for k3drawd on this machine: newest-period probes (a plain GET), named calls
// (handshake and "newestdraw" call, sealed as the client seals them), or what a hostile client
// sends (handshakes alone, calls under no key of its own, the largest forecast calls) from N
// keep-alive clients for a few seconds; prints requests per second and latency percentiles. The clients are
// coroutines on one event loop per core, so the generator takes as little of the machine's CPU
// from the service as it can.
#include "load_options.h"

#include "draws/draw_period.h"
#include "server/protocol/draw_functions.h"
#include "service/request_envelope.h"

#include <utility>  // first: Boost 1.74's awaitable.hpp uses std::exchange without including it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

namespace k3::bench {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Request = http::request<http::string_body>;
using Reply = http::response<http::string_body>;

constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kRequestTimeout = std::chrono::seconds(10);

struct ClientResult {
    std::vector<double> latenciesMs;
    long errors = 0;
};

// What all clients share: where to go, what to do and when to measure.
struct Run {
    LoadOptions options;
    tcp::endpoint server;
    Clock::time_point measureFrom;
    Clock::time_point measureUntil;
};

class Client {
public:
    Client(const Run& run, int index, ClientResult& result) : m_run(run), m_index(index), m_result(result) {}

    asio::awaitable<void> loop() {
        beast::tcp_stream stream(co_await asio::this_coro::executor);
        for (int32_t n = 0; Clock::now() < m_run.measureUntil; ++n) {
            const auto begin = Clock::now();
            bool ok = false;
            try {
                ok = co_await once(stream, (m_index * 7919 + n) % 10000);
            } catch (const boost::system::system_error&) {
                beast::error_code ignored;
                stream.socket().close(ignored);
            }
            const auto end = Clock::now();
            if (begin < m_run.measureFrom || end > m_run.measureUntil) {
                continue;
            }
            if (ok) {
                m_result.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(end - begin).count());
            } else {
                ++m_result.errors;
            }
        }
    }

private:
    // One request on the client's connection, made first when there is none; a reply that ends
    // the connection (as nginx does after its keepalive_requests) closes it, so that the next
    // request opens a new one.
    asio::awaitable<Reply> exchange(beast::tcp_stream& stream, Request request) {
        if (!stream.socket().is_open()) {
            stream.expires_after(kRequestTimeout);
            co_await stream.async_connect(m_run.server, asio::use_awaitable);
            stream.socket().set_option(tcp::no_delay(true));  // as libcurl does in the client
        }
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        request.prepare_payload();
        stream.expires_after(kRequestTimeout);
        co_await http::async_write(stream, request, asio::use_awaitable);
        Reply reply;
        co_await http::async_read(stream, m_buffer, reply, asio::use_awaitable);
        if (!reply.keep_alive()) {
            beast::error_code ignored;
            stream.socket().close(ignored);
        }
        co_return reply;
    }

    asio::awaitable<Reply> post(beast::tcp_stream& stream, std::string body) {
        Request request(http::verb::post, "/draw", 11);
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = std::move(body);
        co_return co_await exchange(stream, std::move(request));
    }

    asio::awaitable<bool> once(beast::tcp_stream& stream, int32_t requestNumber) {
        // Arguments are made before each co_await: GCC 12 mishandles temporaries inside one.
        if (m_run.options.mode == LoadMode::Probe) {
            Request probe(http::verb::get, m_run.options.probePath, 11);
            const Reply reply = co_await exchange(stream, std::move(probe));
            co_return reply.result() == http::status::ok && !reply.body().empty();
        }
        if (m_run.options.mode == LoadMode::WrongKey) {
            std::string noise = callBody(randomHex());
            const Reply refused = co_await post(stream, std::move(noise));
            co_return refused.body().starts_with(R"({"errcode":"1001")");
        }
        if (m_run.options.mode == LoadMode::Forecast) {
            co_return co_await forecast(stream, requestNumber);
        }
        std::optional<std::string> key = co_await callKey(stream);
        if (!key || m_run.options.mode == LoadMode::Handshake) {
            co_return key.has_value();
        }
        const ServiceRequest newest{requestNumber, "newestdraw", kServiceAppId, {}};
        std::string sealed = callBody(sealRequest(newest, *key));
        const Reply call = co_await post(stream, std::move(sealed));
        co_return call.body().starts_with(R"({"errcode":"0")");
    }

    // A fresh call key by a handshake; nullopt when it was refused.
    asio::awaitable<std::optional<std::string>> callKey(beast::tcp_stream& stream) {
        std::string hello = handshakeBody(1494000000);
        const Reply handshake = co_await post(stream, std::move(hello));
        const auto answer = nlohmann::json::parse(handshake.body(), nullptr, false);
        if (handshake.result() != http::status::ok || !answer.is_object() ||
            answer.value("errcode", "") != "0") {
            co_return std::nullopt;
        }
        co_return std::optional<std::string>(decodeHandshakeData(answer.value("data", "")));
    }

    // A "getforecast" call naming the kMaxForecastKeys periods up to the newest, under the key
    // this connection got first (keys live two minutes, longer than any run).
    asio::awaitable<bool> forecast(beast::tcp_stream& stream, int32_t requestNumber) {
        if (!m_key) {
            m_key = co_await callKey(stream);
            Request probe(http::verb::get, "/newphase", 11);
            const Reply newest = co_await exchange(stream, std::move(probe));
            std::optional<DrawPeriod> period = parsePeriod(newest.body());
            if (!m_key || !period) {
                m_key.reset();
                co_return false;
            }
            m_forecastParams = {"token", "独胆"};
            for (size_t i = 0; i < kMaxForecastKeys; ++i, *period = previousPeriod(*period)) {
                m_forecastParams.push_back(periodText(*period));
            }
        }
        const ServiceRequest request{requestNumber, "getforecast", kServiceAppId, m_forecastParams};
        std::string sealed = callBody(sealRequest(request, *m_key));
        const Reply call = co_await post(stream, std::move(sealed));
        co_return call.body().starts_with(R"({"errcode":"0")");
    }

    // 128 bytes of cipher text as hex, as a call would carry, different every time.
    std::string randomHex() {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string hex(256, '0');
        for (char& digit : hex) {
            digit = kDigits[m_random() % 16];
        }
        return hex;
    }

    const Run& m_run;
    const int m_index;
    ClientResult& m_result;
    beast::flat_buffer m_buffer;
    std::mt19937 m_random{static_cast<unsigned>(m_index) + 1};
    std::optional<std::string> m_key;  // the forecast calls' key
    std::vector<std::string> m_forecastParams;
};

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    const auto index = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// The server's address in "http://127.0.0.1:PORT".
tcp::endpoint serverOf(const std::string& url) {
    const size_t colon = url.rfind(':');
    const size_t hostStart = url.find("//") + 2;
    asio::io_context resolving;
    tcp::resolver resolver(resolving);
    return *resolver.resolve(url.substr(hostStart, colon - hostStart), url.substr(colon + 1)).begin();
}

}  // namespace
}  // namespace k3::bench

int main(int argc, char** argv) {
    using namespace k3::bench;
    const std::variant<LoadOptions, k3::CommandLineStop> parsed =
        parseLoadOptions(k3::argumentsOf(argc, argv));
    if (const auto* stop = std::get_if<k3::CommandLineStop>(&parsed)) {
        return k3::finish(*stop);
    }
    const LoadOptions* options = &std::get<LoadOptions>(parsed);
    Run run{*options, serverOf(options->url), Clock::now() + kWarmUp,
            Clock::now() + kWarmUp + std::chrono::seconds(options->seconds)};
    const size_t loops = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (size_t i = 0; i < loops; ++i) {
        contexts.push_back(std::make_unique<asio::io_context>(1));
    }
    std::vector<ClientResult> results(static_cast<size_t>(options->clients));
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < options->clients; ++i) {
        clients.push_back(std::make_unique<Client>(run, i, results[static_cast<size_t>(i)]));
        asio::co_spawn(*contexts[static_cast<size_t>(i) % loops], clients.back()->loop(), asio::detached);
    }
    std::vector<std::thread> threads;
    for (const auto& context : contexts) {
        threads.emplace_back([&context] { context->run(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::chrono::duration<double> elapsed = run.measureUntil - run.measureFrom;

    std::vector<double> latencies;
    long errors = 0;
    for (const ClientResult& result : results) {
        latencies.insert(latencies.end(), result.latenciesMs.begin(), result.latenciesMs.end());
        errors += result.errors;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "mode=%s clients=%d requests=%zu errors=%ld per_second=%.0f p50_ms=%.3f p90_ms=%.3f p99_ms=%.3f "
        "max_ms=%.3f\n",
        modeName(options->mode), options->clients, latencies.size(), errors,
        static_cast<double>(latencies.size()) / elapsed.count(), percentile(latencies, 0.50),
        percentile(latencies, 0.90), percentile(latencies, 0.99), latencies.empty() ? 0.0 : latencies.back());
    return 0;
}
