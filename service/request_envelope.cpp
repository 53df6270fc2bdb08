// Both directions of the protocol's envelope: key handshake, the two RC4 layers with their
// hexadecimal armour, the percent-escaping and the request and reply JSON.
#include "service/request_envelope.h"

#include "json/compact_json.h"
#include "json/json_array.h"
#include "json/json_library.h"
#include "json/json_object.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/percent_encoding.h"
#include "platform/text.h"

#include <nlohmann/json.hpp>

namespace k3 {
namespace {

// Decrypted bytes read as a C text: up to the first zero byte.
std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// The fixed key seals a layer of every message both ways; its schedule is made once.
const Rc4Key& fixedCipher() {
    // A function-local static, so its schedule is built once, on first use, with initialisation
    // that C++ makes thread-safe; after that it is used only through const calls.
    static const Rc4Key cipher(fixedKey());
    return cipher;
}

// The plain request inside the cipher, its outer layer taken off by unsealOuter.
template <typename UnsealOuter>
std::optional<std::string> openRequest(std::string_view cipher, const UnsealOuter& unsealOuter) {
    // Undoes encryptRequest from the outside in: hex, the call-key layer, hex again, then the
    // fixed-key layer. Either hex step failing gives nullopt, and the result keeps any zero bytes,
    // unlike the handshake decode.
    const std::optional<std::string> outer = fromHex(cipher);
    if (!outer) {
        return std::nullopt;
    }
    const std::optional<std::string> inner = fromHex(unsealOuter(*outer));
    if (!inner) {
        return std::nullopt;
    }
    return fixedCipher().apply(*inner);
}

}  // namespace

// Alternates the two tables, a number piece then a letter piece, so the key has eleven pieces and
// begins and ends with a number piece.
std::string fixedKey() {
    const char* const numbers[] = {"38", "20", "71", "95", "64", "03"};
    const char* const letters[] = {"fk", "mz", "qa", "pw", "xe"};
    std::string key = numbers[0];
    for (int i = 0; i < 5; ++i) {
        key += letters[i];
        key += numbers[i + 1];
    }
    return key;
}

// The product is taken in 64 bits, so no 32-bit request number overflows it; number 10 gives the
// key "19730".
std::string replyKeyFor(int64_t requestNumber) { return std::to_string(requestNumber * kReplyKeyRatio); }

// The tick count is cut to 32 bits and may be negative, and the sum is taken in 64 bits. A sum of
// 1234567 keeps "4567", giving 4567; a sum of four digits or fewer is kept whole.
int32_t makeRequestNumber(Clock& clock) {
    const auto ticks = static_cast<int32_t>(clock.millisecondsSinceStart());
    const std::string sum = std::to_string(static_cast<int64_t>(ticks) + clock.secondsSinceBase());
    return textToInt(sum.size() > 4 ? std::string_view(sum).substr(sum.size() - 4) : sum);
}

std::string makeHandshakeData(std::string_view callKey) { return toHex(fixedCipher().apply(callKey)); }

std::string decodeHandshakeData(std::string_view data) {
    const std::optional<std::string> cipher = fromHex(data);
    if (!cipher) {
        return {};
    }
    // The decrypted key is read as a C text, so any bytes after a zero byte are dropped.
    return untilZero(fixedCipher().apply(*cipher));
}

// Layers from the inside out: the fixed key, hex, the call key, then hex. The hex step between the
// layers is what lets decryptRequest detect a wrong call key.
std::string encryptRequest(std::string_view plain, std::string_view callKey) {
    return toHex(rc4(callKey, toHex(fixedCipher().apply(plain))));
}

std::optional<std::string> decryptRequest(std::string_view cipher, std::string_view callKey) {
    return openRequest(cipher, [callKey](std::string_view outer) { return rc4(callKey, outer); });
}

std::optional<std::string> decryptRequest(std::string_view cipher, const Rc4Key& callKey) {
    return openRequest(cipher, [&callKey](std::string_view outer) { return callKey.apply(outer); });
}

// The nesting is the reverse of a request's: the reply key makes the inner layer and the fixed key
// the outer one.
std::string encryptReplyData(std::string_view json, int64_t requestNumber) {
    return toHex(fixedCipher().apply(toHex(rc4(replyKeyFor(requestNumber), json))));
}

std::string decryptReplyData(std::string_view data, int64_t requestNumber) {
    const std::optional<std::string> outer = fromHex(data);
    if (!outer) {
        return {};
    }
    // The fixed-key layer is cut at its first zero byte before the inner hex is read.
    const std::optional<std::string> json = fromHex(untilZero(fixedCipher().apply(*outer)));
    return json ? rc4(replyKeyFor(requestNumber), *json) : std::string();
}

std::string handshakeBody(int64_t secondsSinceBase) {
    // 42 seconds, for example, gives the body "DATA=GETRAND?42".
    return std::string(kHandshakeBodyPrefix) + std::to_string(secondsSinceBase);
}

std::string callBody(std::string_view cipher) { return std::string(kCallBodyPrefix) + std::string(cipher); }

// Numbers go out as decimal strings, and members are written in the order rand, funname, appid,
// param; the object and the array are created empty before anything is put in them.
std::string buildRequestJson(const ServiceRequest& request) {
    JsonObject object;
    JsonArray params;
    object.createEmpty();
    object.put("rand", std::to_string(request.requestNumber));
    object.put("funname", request.funname);
    object.put("appid", std::to_string(request.appId));
    params.createEmpty();
    for (const std::string& param : request.params) {
        params.add(param);
    }
    object.putValue("param", params);
    return object.toText();
}

std::optional<ServiceRequest> parseRequestJson(std::string_view json) {
    // Read with the parser behind the JSON library, without its handle table: a service reads a
    // request on every connection's thread at once, and the table is one lock for them all.
    if (nestsTooDeep(json)) {
        return std::nullopt;
    }
    // The depth check above runs before the parser sees the text. With exceptions off, malformed
    // text parses to a discarded value, which fails the object test below instead of throwing.
    const auto object = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto text = [&object](const char* key) -> const std::string* {
        const auto member = object.find(key);
        return member != object.end() && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
    };
    // Each of these must be present and a string; "rand" and "appid" are then converted with
    // textToInt.
    const std::string* rand = text("rand");
    const std::string* funname = text("funname");
    const std::string* appId = text("appid");
    const auto params = object.find("param");
    if (!rand || !funname || !appId || params == object.end() || !params->is_array()) {
        return std::nullopt;
    }
    ServiceRequest request{textToInt(*rand), *funname, textToInt(*appId), {}};
    request.params.reserve(params->size());
    for (const auto& param : *params) {
        // A single parameter that is not a string rejects the whole request.
        if (!param.is_string()) {
            return std::nullopt;
        }
        request.params.push_back(param.get<std::string>());
    }
    return request;
}

std::string sealRequest(const ServiceRequest& request, std::string_view callKey) {
    // The JSON is percent-escaped before it is encrypted; openRequest below undoes these steps in
    // reverse order.
    return encryptRequest(urlEscape(buildRequestJson(request)), callKey);
}

std::optional<ServiceRequest> openRequest(std::string_view cipher, std::string_view callKey) {
    const std::optional<std::string> escaped = decryptRequest(cipher, callKey);
    // Each stage passes nullopt on, so a wrong key, a bad escape or malformed JSON all end as
    // nullopt.
    const std::optional<std::string> json = escaped ? percentDecode(*escaped) : std::nullopt;
    return json ? parseRequestJson(*json) : std::nullopt;
}

std::string readReplyText(std::string_view bytes) {
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    // Valid UTF-8 is kept as it is. Otherwise a GBK conversion is tried, and if that fails too the
    // bytes are returned unchanged.
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    return gbkToUtf8(text).value_or(std::string(text));
}

std::string buildReplyJson(std::string_view errcode, std::string_view msg, std::string_view data) {
    // Written without the handle table: the service seals a reply on every connection's thread.
    return compactJson(nlohmann::ordered_json{
        {"errcode", std::string(errcode)}, {"msg", std::string(msg)}, {"data", std::string(data)}});
}

}  // namespace k3
