// The JSON tree behind the value objects: nlohmann's ordered JSON (member order is kept and
// observable) in a table of handles. A member handle names its root and a path, so it stays
// valid while the root grows and dies with the root.
#include "json/json_library.h"

#include "json/compact_json.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace k3 {
namespace {

using Json = nlohmann::ordered_json;
using JsonPointer = Json::json_pointer;

// A root entry owns its value and lists the handles of its members; a member entry has no value of
// its own, only its root's handle and a path, so a null value is what marks an entry as a member.
struct Entry {
    std::unique_ptr<Json> value;                   // set for a root
    // Set only by jsoncreate and copied by jsonclone; the first member write turns such a root
    // into an object, and the first array add clears the flag so it stays an array.
    bool fresh = false;                            // a root from jsoncreate that has received nothing yet
    std::map<std::string, int32_t> memberHandles;  // of a root: path -> handle
    int32_t root = 0;                              // set for a member
    JsonPointer path;                              // of a member, inside its root
};

class HandleTable {
public:
    // HandleTable never locks itself; each exported function takes this lock before it touches the
    // table.
    std::mutex mutex;

    // The returned handle is never 0, because nextHandle starts from 0 and wraps to 1; the
    // functions below use 0 to mean no handle.
    int32_t addRoot(Json value, bool fresh = false) {
        const int32_t handle = nextHandle();
        Entry& entry = m_entries[handle];
        entry.value = std::make_unique<Json>(std::move(value));
        entry.fresh = fresh;
        return handle;
    }

    Entry* find(int32_t handle) {
        const auto it = m_entries.find(handle);
        return it == m_entries.end() ? nullptr : &it->second;
    }

    // The value a handle stands for; nullptr for an unknown handle or a vanished member.
    Json* resolve(int32_t handle) {
        // A member is found again through its root's path on each call, so after its root is
        // rewritten (a key replaced or an array shortened) the member resolves to nullptr rather
        // than to stale data.
        Entry* entry = find(handle);
        if (!entry) {
            return nullptr;
        }
        if (entry->value) {
            return entry->value.get();
        }
        Entry* root = find(entry->root);
        if (!root || !root->value->contains(entry->path)) {
            return nullptr;
        }
        return &root->value->at(entry->path);
    }

    // The handle of a child of handle's value, reused when asked for again.
    int32_t memberHandle(int32_t handle, const std::string& key, bool isIndex, size_t index) {
        // Callers only reach this after resolve(handle) succeeded, so the entry exists. For
        // example, a member at path /a asked for index 2 gets path /a/2, stored in the root's map
        // under that pointer's text, so a second request returns the same handle.
        const Entry& parent = *find(handle);
        const int32_t rootHandle = parent.value ? handle : parent.root;
        JsonPointer path = parent.value ? JsonPointer() : parent.path;
        path = isIndex ? path / index : path / key;
        auto& handles = find(rootHandle)->memberHandles;
        const auto known = handles.find(path.to_string());
        if (known != handles.end()) {
            return known->second;
        }
        const int32_t member = nextHandle();
        Entry& entry = m_entries[member];
        entry.root = rootHandle;
        entry.path = path;
        handles[path.to_string()] = member;
        return member;
    }

    // Freeing a root also frees every member handle it handed out. Freeing a member only drops it
    // from its root's map, so a later lookup of the same path makes a new handle.
    void erase(int32_t handle) {
        Entry* entry = find(handle);
        if (!entry) {
            return;
        }
        if (entry->value) {
            for (const auto& member : entry->memberHandles) {
                m_entries.erase(member.second);
            }
        } else if (Entry* root = find(entry->root)) {
            root->memberHandles.erase(entry->path.to_string());
        }
        m_entries.erase(handle);
    }

private:
    // Skips handles still in use, so a wrapped counter never hands out a live handle twice.
    int32_t nextHandle() {
        do {
            m_next = m_next == std::numeric_limits<int32_t>::max() ? 1 : m_next + 1;
        } while (m_entries.contains(m_next));
        return m_next;
    }

    std::unordered_map<int32_t, Entry> m_entries;
    int32_t m_next = 0;
};

// Never destroyed: value objects with static storage may free their values after every other
// static is gone.
HandleTable& table() {
    static HandleTable* const instance = new HandleTable;
    return *instance;
}

// Integers are classified by their value, not by how the parser stored them: 5 and -5 are Int32,
// 3000000000 and -3000000000 are Int64, and only unsigned values above the int64 maximum are
// UInt64.
int32_t typeOf(const Json* value) {
    if (!value) {
        return JsonType::None;
    }
    switch (value->type()) {
        case Json::value_t::null:
            return JsonType::Null;
        case Json::value_t::boolean:
            return JsonType::Bool;
        case Json::value_t::string:
            return JsonType::String;
        case Json::value_t::number_integer: {
            const int64_t number = value->get<int64_t>();
            const bool fits32 = number >= std::numeric_limits<int32_t>::min() &&
                                number <= std::numeric_limits<int32_t>::max();
            return fits32 ? JsonType::Int32 : JsonType::Int64;
        }
        case Json::value_t::number_unsigned: {
            const uint64_t number = value->get<uint64_t>();
            if (number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                return JsonType::Int32;
            }
            return number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? JsonType::Int64
                                                                                        : JsonType::UInt64;
        }
        case Json::value_t::number_float:
            return JsonType::Double;
        case Json::value_t::object:
            return JsonType::Object;
        case Json::value_t::array:
            return JsonType::Array;
        default:  // discarded (a failed parse) and binary
            return JsonType::None;
    }
}

std::string dump(const Json& value) { return compactJson(value); }

// A number as T: integers wrap like a C cast, doubles out of T's range give 0.
template <typename T>
T numberAs(const Json* value) {
    // Strings, booleans, null and containers all read as 0.
    if (!value) {
        return 0;
    }
    if (value->is_number_unsigned()) {
        return static_cast<T>(value->get<uint64_t>());
    }
    if (value->is_number_integer()) {
        return static_cast<T>(value->get<int64_t>());
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // The upper bound is strict because T's maximum may round up when turned into a double:
        // for int64 it becomes 2^63, and casting that would overflow. For example, 1e10 read as
        // int32_t gives 0, while the integer 3000000000 wraps to -1294967296.
        const bool inRange = number >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                             number < static_cast<double>(std::numeric_limits<T>::max());
        return inRange ? static_cast<T>(number) : 0;
    }
    return 0;
}

// The target of a member write: an object, or a fresh value that now becomes one.
Json* objectTarget(HandleTable& handles, int32_t handle) {
    // Only roots can be fresh, and a root always resolves, so target is set whenever the flag is.
    // A non-fresh array is refused.
    Entry* entry = handles.find(handle);
    Json* target = handles.resolve(handle);
    if (entry && entry->fresh) {
        *target = Json::object();
        entry->fresh = false;
    }
    return target && target->is_object() ? target : nullptr;
}

}  // namespace

int32_t jsoncreate() {
    std::scoped_lock lock(table().mutex);
    // An empty, fresh array, so the first write decides whether it becomes an object or stays an
    // array.
    return table().addRoot(Json::array(), true);
}

// Counts brackets outside string literals, and the escape flag keeps a \" from ending a string.
// Closers at depth 0 are ignored here and left for the parser to reject.
bool nestsTooDeep(std::string_view text) {
    int32_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

int32_t jsonparse(std::string_view text) {
    // Both a failed parse (the exception-free overload) and text nested too deep give a discarded
    // value. It is still stored as a root, so the caller gets a handle whose type is None and
    // whose text is empty. Parsing runs before the lock is taken.
    Json parsed = nestsTooDeep(text) ? Json(Json::value_t::discarded)
                                     : Json::parse(text.begin(), text.end(), nullptr, false);
    std::scoped_lock lock(table().mutex);
    return table().addRoot(std::move(parsed));
}

void jsonfree(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    table().erase(handle);
}

int32_t jsonclone(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    if (!value) {
        return 0;
    }
    const Entry* entry = table().find(handle);
    // A member's clone becomes an independent root; fresh carries over only from a root made by
    // jsoncreate.
    return table().addRoot(*value, entry->fresh);
}

int32_t jsongettype(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    return typeOf(table().resolve(handle));
}

int32_t jsongetsize(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    if (!value || !(value->is_object() || value->is_array())) {
        return 0;
    }
    return static_cast<int32_t>(value->size());
}

std::string jsontostring(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    // A discarded root writes as the empty string rather than as a dumped value.
    return typeOf(value) == JsonType::None ? std::string() : dump(*value);
}

int32_t jsongetobjectvalue(int32_t handle, std::string_view key, int32_t& member) {
    // Cleared first, so that every failure path leaves 0 in the out value.
    member = 0;
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    if (!value || !value->is_object() || !value->contains(key)) {
        return JsonType::None;
    }
    member = table().memberHandle(handle, std::string(key), false, 0);
    return typeOf(table().resolve(member));
}

int32_t jsongetat(int32_t handle, int32_t index, int32_t& member, std::string& name) {
    member = 0;
    name.clear();
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    const bool container = value && (value->is_object() || value->is_array());
    if (!container || index < 0 || static_cast<size_t>(index) >= value->size()) {
        return JsonType::None;
    }
    if (value->is_object()) {
        // Ordered JSON keeps object members in insertion order, so index i is the i-th key as
        // parsed or pushed.
        const auto& members = value->get_ref<const Json::object_t&>();
        name = (members.begin() + index)->first;
        member = table().memberHandle(handle, name, false, 0);
    } else {
        // Array members have no name; name stays cleared.
        member = table().memberHandle(handle, {}, true, static_cast<size_t>(index));
    }
    return typeOf(table().resolve(member));
}

int32_t jsoncopyobjectvalue(int32_t handle, std::string_view key, int32_t& copy) {
    copy = 0;
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    if (!value || !value->is_object() || !value->contains(key)) {
        return JsonType::None;
    }
    // The copy is a new root, detached from the source, so later writes to either do not show in
    // the other.
    Json member = value->at(std::string(key));
    const int32_t type = typeOf(&member);
    copy = table().addRoot(std::move(member));
    return type;
}

int32_t jsonpushstring(int32_t handle, std::string_view key, std::string_view text) {
    std::scoped_lock lock(table().mutex);
    Json* target = objectTarget(table(), handle);
    if (!target) {
        return 0;
    }
    (*target)[std::string(key)] = std::string(text);
    return 1;
}

int32_t jsonpushobject(int32_t handle, std::string_view key, int32_t value) {
    std::scoped_lock lock(table().mutex);
    const Json* source = table().resolve(value);
    // Unknown handles and discarded roots are refused, so nothing that failed to parse is copied
    // into a tree.
    if (typeOf(source) == JsonType::None) {
        return 0;
    }
    Json copy = *source;  // taken first: the source may live inside the target
    Json* target = objectTarget(table(), handle);
    if (!target) {
        return 0;
    }
    (*target)[std::string(key)] = std::move(copy);
    return 1;
}

int32_t jsonarrayaddstring(int32_t handle, std::string_view text) {
    std::scoped_lock lock(table().mutex);
    Entry* entry = table().find(handle);
    Json* target = table().resolve(handle);
    if (!target || !target->is_array()) {
        return 0;
    }
    // entry is non-null here because target resolved; clearing fresh stops a later member write
    // from turning this array into an object.
    entry->fresh = false;
    target->push_back(std::string(text));
    return 1;
}

std::string jsongetstring(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    if (typeOf(value) == JsonType::None) {
        return {};
    }
    // Values that are not strings come back as their compact JSON text, for example the number 5
    // as "5" and an object as its {...} text.
    return value->is_string() ? value->get<std::string>() : dump(*value);
}

bool jsongetbool(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    // Only a JSON true reads as true; a number or the string "true" reads as false.
    return value && value->is_boolean() && value->get<bool>();
}

int32_t jsongetint(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    return numberAs<int32_t>(table().resolve(handle));
}

uint32_t jsongetuint(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    return numberAs<uint32_t>(table().resolve(handle));
}

int64_t jsongetlonglong(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    return numberAs<int64_t>(table().resolve(handle));
}

uint64_t jsongetulonglong(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    return numberAs<uint64_t>(table().resolve(handle));
}

double jsongetdouble(int32_t handle) {
    std::scoped_lock lock(table().mutex);
    const Json* value = table().resolve(handle);
    // Integers are read as doubles too; anything that is not a number gives 0.0.
    return value && value->is_number() ? value->get<double>() : 0.0;
}

}  // namespace k3
