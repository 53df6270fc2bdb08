// The token is checked before anything else, so that a caller without it learns nothing about
// the paths, methods or draws.
#include "server/admin/admin_endpoint.h"

#include "json/compact_json.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "server/admin/admin_fields.h"
#include "server/admin/admin_token.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_intake.h"
#include "draws/draw_period.h"
#include "draws/draw_time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace k3 {
namespace {

// bearerToken compares this prefix, space included, letter by letter without regard to case.
constexpr std::string_view kBearer = "Bearer ";
// Used when the list query has no count; any count must be 1 to kLargestListCount.
constexpr int kDefaultListCount = 50;
constexpr int kLargestListCount = 1000;

HttpReply jsonReply(int status, const nlohmann::ordered_json& body) {
    return HttpReply::json(status, compactJson(body));
}

HttpReply errorReply(int status, const std::string& message) {
    return jsonReply(status, nlohmann::ordered_json{{"error", message}});
}

// The token after "Bearer " (the scheme in any case); empty when the header is not that.
std::string_view bearerToken(std::string_view authorization) {
    // A header of exactly "Bearer " or shorter gives an empty token, which refuseCaller does not
    // record as a guess.
    if (authorization.size() <= kBearer.size()) {
        return {};
    }
    for (size_t i = 0; i < kBearer.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
            std::tolower(static_cast<unsigned char>(kBearer[i]))) {
            return {};
        }
    }
    // The rest is returned as it is, so surrounding spaces stay part of the token.
    return authorization.substr(kBearer.size());
}

// An absent field reads as empty and so as false; matching is case-sensitive, so "True" gives
// nullopt and postDraw answers 400.
std::optional<bool> readFlag(std::string_view text) {
    if (text.empty() || text == "false" || text == "0" || text == "no" || text == "off") {
        return false;
    }
    if (text == "true" || text == "1" || text == "yes" || text == "on") {
        return true;
    }
    return std::nullopt;
}

// The fields of the body by its content type; nullopt with the reply to give otherwise.
std::optional<AdminFields> bodyFields(const HttpRequest& request, HttpReply& refusal) {
    const std::string_view contentType = request.header("content-type");
    // Parameters such as "; charset=utf-8" are cut off; the type itself must then match exactly,
    // case included.
    const std::string_view type = contentType.substr(0, contentType.find(';'));
    std::string error;
    std::optional<AdminFields> fields;
    if (type == "application/json") {
        fields = readJsonFields(request.body, error);
    } else if (type == "application/x-www-form-urlencoded") {
        fields = readFormFields(request.body, error);
    } else {
        refusal = errorReply(415, "the body must be application/json or application/x-www-form-urlencoded");
        return std::nullopt;
    }
    // error is filled by the reader only on failure; on success refusal is left untouched.
    if (!fields) {
        refusal = errorReply(400, error);
    }
    return fields;
}

// The first field that is not one of names, or empty.
std::string unknownField(const AdminFields& fields, std::initializer_list<std::string_view> names) {
    // Returns the first unknown name in the fields' own iteration order.
    for (const auto& [name, value] : fields) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return name;
        }
    }
    return {};
}

std::string fieldOr(const AdminFields& fields, std::string_view name, std::string fallback = {}) {
    const auto found = fields.find(name);
    // The fallback applies only to an absent field; a field present but empty gives "", so
    // "count=" is refused rather than defaulted.
    return found == fields.end() ? fallback : found->second;
}

int statusOf(IntakeProblem problem) {
    switch (problem) {
        case IntakeProblem::None:
            return 200;
        case IntakeProblem::BadEntry:
            return 400;
        case IntakeProblem::NeedsCorrection:
            return 409;
        case IntakeProblem::Database:
            break;
    }
    // Database, and any value the switch does not name, answers 503.
    return 503;
}

std::string_view resultName(PutKind kind) {
    switch (kind) {
        case PutKind::Added:
            return "added";
        case PutKind::Unchanged:
            return "unchanged";
        case PutKind::Corrected:
            break;
    }
    // Corrected, and any value the switch does not name, reads as "corrected".
    return "corrected";
}

}  // namespace

AdminEndpoint::AdminEndpoint(DrawFeed& feed, DrawIntake& intake, Clock& clock, std::string token,
                             size_t maxBody, std::function<void(const std::string&)> note)
    : m_feed(feed),
      m_intake(intake),
      m_clock(clock),
      m_token(std::move(token)),
      m_maxBody(maxBody),
      m_note(std::move(note)) {}

HttpReply AdminEndpoint::tooLarge() const {
    return errorReply(413, "the body is larger than " + std::to_string(m_maxBody) + " bytes");
}

std::optional<HttpReply> AdminEndpoint::refuseCaller(const HttpRequest& request) {
    // One clock reading serves both the block check and the record of a wrong token.
    const int64_t now = m_clock.nowSeconds();
    // Checked before the token, so a blocked address is refused even with the right token.
    if (m_guesses.isBlocked(request.clientAddress, now)) {
        HttpReply reply = errorReply(429, "too many wrong tokens from this address; try again in a minute");
        reply.headers.emplace_back("Retry-After", std::to_string(TokenGuesses::kWindowSeconds));
        return reply;
    }
    const std::string_view presented = bearerToken(request.header("authorization"));
    if (isAdminToken(presented, m_token)) {
        return std::nullopt;
    }
    if (!presented.empty()) {  // a guess; a call without a token guesses nothing
        m_guesses.recordWrongToken(request.clientAddress, now);
    }
    HttpReply reply = errorReply(401, "a valid \"Authorization: Bearer <token>\" header is needed");
    reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    // Only the 401 carries the delay; the 429 above is answered at once.
    reply.delay = kRefusalDelay;
    return reply;
}

HttpReply AdminEndpoint::answer(const HttpRequest& request) {
    if (std::optional<HttpReply> refusal = refuseCaller(request)) {
        return std::move(*refusal);
    }
    // The same 413 reply as a body the transport refused unread, given here only after the token
    // has passed.
    if (request.body.size() > m_maxBody) {
        return tooLarge();
    }
    const std::string& path = request.path;
    // Paths are matched exactly, so "/admin/draw/" is answered with 404.
    const bool isDraw = path == "/admin/draw";
    const bool isList = path == "/admin/draws";
    if (!isDraw && !isList) {
        return errorReply(404, "no such admin call; there are POST /admin/draw and GET /admin/draws");
    }
    if (isDraw && request.method == "POST") {
        return postDraw(request);
    }
    if (isList && request.method == "GET") {
        return listDraws(request.query);
    }
    // A known path with the other method gets 405 and an Allow header naming the one it takes.
    HttpReply reply = errorReply(405, path + " answers " + (isDraw ? "POST" : "GET") + " only");
    reply.headers.emplace_back("Allow", isDraw ? "POST" : "GET");
    return reply;
}

HttpReply AdminEndpoint::postDraw(const HttpRequest& request) {
    HttpReply refusal;
    const std::optional<AdminFields> fields = bodyFields(request, refusal);
    if (!fields) {
        return refusal;
    }
    // Unknown fields are refused before anything is stored, so a misspelt field is never silently
    // ignored.
    if (const std::string unknown = unknownField(*fields, {"period", "numbers", "time", "correct"});
        !unknown.empty()) {
        return errorReply(400, unknown + ": not a field of a draw (period, numbers, time, correct)");
    }
    const std::optional<bool> correct = readFlag(fieldOr(*fields, "correct"));
    if (!correct) {
        return errorReply(400, "correct: must be true or false");
    }
    DrawEntry entry;
    // Absent fields go to the intake as empty strings; it decides whether the entry is acceptable.
    entry.period = fieldOr(*fields, "period");
    entry.numbers = fieldOr(*fields, "numbers");
    entry.drawTime = fieldOr(*fields, "time");
    const IntakeReport report =
        m_intake.take({{"", entry}}, *correct, IntakeWay{"http", "\"correct\": true", request.clientAddress});
    if (report.problem != IntakeProblem::None) {
        return errorReply(statusOf(report.problem), report.error);
    }
    // Read again whole: a correction changes a draw that may not be the newest.
    m_feed.refresh(true);
    // With no problem reported, the draw and result of the single entry are read from the front of
    // the report.
    const DrawRecord& stored = report.draws.front().record;
    const PutResult& result = report.results.front();
    nlohmann::ordered_json body{
        {"period", stored.period}, {"numbers", stored.numbers}, {"result", resultName(result.kind)}};
    if (result.kind == PutKind::Corrected) {
        body["was"] = result.oldNumbers;
    }
    // Unchanged writes produce no note, so the note lines record only added or corrected draws.
    if (m_note && result.kind != PutKind::Unchanged) {
        m_note("draw " + stored.period + " " + stored.numbers + " " + std::string(resultName(result.kind)) +
               " through HTTP from " + request.clientAddress);
    }
    return jsonReply(200, body);
}

HttpReply AdminEndpoint::listDraws(std::string_view query) {
    std::string error;
    const std::optional<AdminFields> fields = readFormFields(query, error);
    if (!fields) {
        return errorReply(400, error);
    }
    if (const std::string unknown = unknownField(*fields, {"from", "count"}); !unknown.empty()) {
        return errorReply(400, unknown + ": not a parameter of the list (from, count)");
    }
    const std::string from = fieldOr(*fields, "from");
    // An absent or empty from fails here, so a list always needs a starting period.
    if (!parsePeriod(from)) {
        return errorReply(400, "from: a period YYYYMMDD and 001 to 082 is needed");
    }
    const std::string countText = fieldOr(*fields, "count", std::to_string(kDefaultListCount));
    // The four-character cap keeps textToInt far from saturation; "0050" reads as 50, while "+5",
    // " 5" and "12345" become 0 and are refused.
    const int count = countText.size() <= 4 && isDecimalDigits(countText) ? textToInt(countText) : 0;
    if (count < 1 || count > kLargestListCount) {
        return errorReply(400, "count: must be 1 to " + std::to_string(kLargestListCount));
    }
    const DrawReader& reader = m_feed.reader();
    const DrawsRead listed = reader.from(from, count);
    if (listed.failed) {
        return errorReply(503, "the database cannot be read now: " + listed.error);
    }
    nlohmann::ordered_json draws = nlohmann::ordered_json::array();
    for (const StoredDraw& draw : listed.value) {
        // One extra store read per listed draw: a failure in any of them discards the whole list
        // with 503.
        const CorrectionsRead corrected = reader.corrections(draw.record.period);
        if (corrected.failed) {
            return errorReply(503, "the database cannot be read now: " + corrected.error);
        }
        nlohmann::ordered_json corrections = nlohmann::ordered_json::array();
        for (const CorrectionRecord& c : corrected.value) {
            corrections.push_back({{"old", c.oldNumbers},
                                   {"new", c.newNumbers},
                                   {"at", formatBeijingTime(c.at)},
                                   {"way", c.way},
                                   {"address", c.address}});
        }
        draws.push_back({{"period", draw.record.period},
                         {"numbers", draw.record.numbers},
                         {"time", draw.record.drawTime},
                         {"extra", draw.record.extra},
                         {"seed", draw.record.seed},
                         {"corrections", corrections}});
    }
    // The array is wrapped in an object under "draws".
    return jsonReply(200, nlohmann::ordered_json{{"draws", draws}});
}

}  // namespace k3
