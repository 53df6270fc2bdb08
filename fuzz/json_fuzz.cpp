// The JSON library on any text: parse, then read every value of the tree through the library's
// functions, copy it, and write it out; whatever parses must parse back to the same text.
#include "fuzz/fuzz_input.h"
#include "json/json_array.h"
#include "json/json_library.h"
#include "json/json_object.h"

#include <string>
#include <vector>

using namespace k3;

namespace {

// Every scalar reading of one value; the results only have to exist.
void readScalar(int32_t handle) {
    (void)jsongetstring(handle);
    (void)jsongetbool(handle);
    (void)jsongetint(handle);
    (void)jsongetuint(handle);
    (void)jsongetlonglong(handle);
    (void)jsongetulonglong(handle);
    (void)jsongetdouble(handle);
}

// Walks the tree with a list of pending handles rather than by recursion.
void readEveryValue(int32_t root) {
    std::vector<int32_t> pending{root};
    while (!pending.empty()) {
        const int32_t handle = pending.back();
        pending.pop_back();
        readScalar(handle);
        const int32_t size = jsongetsize(handle);
        for (int32_t i = 0; i < size; ++i) {
            int32_t member = 0;
            std::string name;
            fuzz::require(jsongetat(handle, i, member, name) != JsonType::None,
                          "a member within the size exists");
            if (jsongettype(handle) == JsonType::Object) {
                int32_t byName = 0;
                fuzz::require(jsongetobjectvalue(handle, name, byName) != JsonType::None,
                              "a listed member is found");
            }
            pending.push_back(member);
        }
    }
}

void readObjectMembers(const JsonObject& object) {
    std::vector<std::string> keys;
    std::vector<std::string> values;
    std::vector<int32_t> types;
    const int32_t count = object.readAll(keys, values, types);
    for (int32_t i = 0; i < count; ++i) {
        const std::string& key = keys[static_cast<size_t>(i)];
        int32_t type = 0;
        (void)object.get(key, type);
        JsonObject nestedObject;
        JsonArray nestedArray;
        fuzz::require(object.getMember(key, nestedObject) == (type == JsonType::Object),
                      "an object member copies out as an object");
        fuzz::require(object.getMember(key, nestedArray) == (type == JsonType::Array),
                      "an array member copies out as an array");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    JsonObject object;
    if (!object.parse(text)) {
        fuzz::require(object.toText().empty(), "a text that does not parse leaves nothing");
        return 0;
    }
    readEveryValue(object.handle());
    readObjectMembers(object);
    JsonArray array;
    if (array.parse(text)) {
        int32_t type = 0;
        for (int32_t i = 1; i <= array.size(); ++i) {
            (void)array.getAt(i, type);
        }
    }
    const JsonObject copy = object;
    const std::string written = object.toText();
    fuzz::require(copy.toText() == written, "a copy writes the same text");
    JsonObject reread;
    fuzz::require(reread.parse(written), "written text parses");
    fuzz::require(reread.toText() == written, "written text parses back to itself");
    return 0;
}
