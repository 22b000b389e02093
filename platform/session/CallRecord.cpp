/*
 * Carries a recorded command call between three forms: the CallRecord in memory, JSON, and a line
 * of script source. CallToJson and CallFromJson mirror each other and leave the inputs out, so a
 * call read from JSON has none until FillInputs derives them from the positional and named values.
 * SameCall compares what was passed and likewise ignores the inputs. ScriptLiteral and
 * ScriptString are the base of the script side, on which CallScript and CameraScript build.
 */
#include "platform/session/CallRecord.h"

#include "platform/framework/TextCodec.h"
#include "platform/text/Unicode.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace dorv::session {

using nlohmann::json;

namespace {

// Bounds the recursion of ValueFromJson, so that deeply nested input ends in an error instead of
// using up the stack. Depth 32 still passes, 33 does not.
constexpr int kMaxValueDepth = 32;

std::string Utf8(const std::wstring& text) {
    return framework::Utf16ToUtf8(text);
}

std::wstring Wide(const std::string& text) {
    return framework::Utf8ToUtf16(text);
}

// Finite values take the shortest text that reads back as the same double, so 0.1 gives 0.1 and
// 100000 gives 1e+05. NaN and the infinities are spelled as script spells them, and ValueFromJson
// matches these same spellings.
std::string NumberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0 && std::signbit(value))
        return "-0";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// ASCII only. Decides whether a name can stand bare in script text; the test for empty comes first
// because name[0] is read next.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '$'))
            return false;
    return true;
}

} // namespace

// The values are given by position, so their order must match the order CallRecord expects.
CallRecord CallRecord::From(const framework::ObservedCall& call) {
    return {call.module, call.command, call.positional, call.named, call.inputs};
}

// The first match wins, and FillInputs puts positional values before named ones. The pointer leads
// into `inputs`, so it must not be kept across a FillInputs call, which clears them.
const WeakValue* CallRecord::Input(const std::string& name) const {
    for (const auto& [input, value] : inputs)
        if (input == name)
            return &value;
    return nullptr;
}

framework::CallArguments CallRecord::Arguments() const {
    return {positional, named, nullptr};
}

bool SameValue(const WeakValue& a, const WeakValue& b) {
    if (a.GetKind() != b.GetKind())
        return false;
    switch (a.GetKind()) {
    case WeakValue::Kind::Bool:
        return a.AsBool() == b.AsBool();
    case WeakValue::Kind::Number:
        // NaN counts as equal to NaN, which == denies; otherwise a call holding NaN would differ
        // from its own copy. 0 and -0 are the same here, though NumberText writes them
        // differently.
        return a.AsNumber() == b.AsNumber() ||
               (std::isnan(a.AsNumber()) && std::isnan(b.AsNumber()));
    case WeakValue::Kind::String:
        return a.AsString() == b.AsString();
    case WeakValue::Kind::Array: {
        const auto& x = a.AsArray();
        const auto& y = b.AsArray();
        // Equal sizes are what keep y[i] in range below.
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!SameValue(x[i], y[i]))
                return false;
        return true;
    }
    case WeakValue::Kind::Options:
        return a.AsOptions() == b.AsOptions();
    case WeakValue::Kind::Undefined:
    case WeakValue::Kind::Null:
        return true;
    }
    return false;
}

namespace {
// Order matters: a=1, b=2 is not the same as b=2, a=1.
bool SamePairs(const std::vector<std::pair<std::string, WeakValue>>& a,
               const std::vector<std::pair<std::string, WeakValue>>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !SameValue(a[i].second, b[i].second))
            return false;
    return true;
}
} // namespace

// Argument counts must agree too: a call with (1) differs from one with (1, undefined).
bool SameCall(const CallRecord& a, const CallRecord& b) {
    if (a.module != b.module || a.command != b.command ||
        a.positional.size() != b.positional.size())
        return false;
    for (std::size_t i = 0; i < a.positional.size(); ++i)
        if (!SameValue(a.positional[i], b.positional[i]))
            return false;
    return SamePairs(a.named, b.named);
}

// JSON has no undefined, NaN or infinity, so these become one-key objects. No other value is
// written as an object, so ValueFromJson can tell them apart.
json ValueToJson(const WeakValue& value) {
    switch (value.GetKind()) {
    case WeakValue::Kind::Undefined:
    case WeakValue::Kind::Options: // never kept: the framework hands options over as named
        return json{{"undefined", true}};
    case WeakValue::Kind::Null:
        return nullptr;
    case WeakValue::Kind::Bool:
        return value.AsBool();
    case WeakValue::Kind::Number:
        // Written as a plain JSON number, a non-finite value would be dumped as null and come back
        // as Null.
        if (!std::isfinite(value.AsNumber()))
            return json{{"number", NumberText(value.AsNumber())}};
        return value.AsNumber();
    case WeakValue::Kind::String:
        return Utf8(value.AsString());
    case WeakValue::Kind::Array: {
        json items = json::array();
        for (const WeakValue& item : value.AsArray())
            items.push_back(ValueToJson(item));
        return items;
    }
    }
    return nullptr;
}

Result<WeakValue> ValueFromJson(const json& value, int depth) {
    if (depth > kMaxValueDepth)
        return Error("arrays nest too deeply");
    if (value.is_null())
        return WeakValue::Null();
    if (value.is_boolean())
        return WeakValue::FromBool(value.get<bool>());
    // Integers are taken as doubles as well, so those beyond 2^53 may be rounded.
    if (value.is_number())
        return WeakValue::FromNumber(value.get<double>());
    if (value.is_string())
        return WeakValue::FromString(Wide(value.get<std::string>()));
    if (value.is_array()) {
        std::vector<WeakValue> items;
        for (const json& item : value)
            items.push_back(TRY(ValueFromJson(item, depth + 1)));
        return WeakValue::FromArray(std::move(items));
    }
    // Exactly one key is accepted. The contains tests must precede the indexing, since [] on a
    // const json object requires the key to exist. {"undefined": false} and {"number": "5"} both
    // fall through to the error.
    if (value.is_object() && value.size() == 1) {
        if (value.contains("undefined") && value["undefined"] == true)
            return WeakValue();
        if (value.contains("number") && value["number"].is_string()) {
            const std::string& text = value["number"].get_ref<const std::string&>();
            if (text == "NaN")
                return WeakValue::FromNumber(std::nan(""));
            if (text == "Infinity" || text == "-Infinity")
                return WeakValue::FromNumber((text[0] == '-' ? -1 : 1) *
                                             std::numeric_limits<double>::infinity());
        }
    }
    return Error("a value is not one a command takes: " + value.dump().substr(0, 60));
}

json CallToJson(const CallRecord& call) {
    json positional = json::array();
    for (const WeakValue& value : call.positional)
        positional.push_back(ValueToJson(value));
    json named = json::array();
    // Pairs in an array, not an object: an object would sort the names and merge duplicates, and
    // SamePairs depends on the order.
    for (const auto& [name, value] : call.named)
        named.push_back(json::array({name, ValueToJson(value)}));
    return json{{"module", call.module},
                {"command", call.command},
                {"positional", std::move(positional)},
                {"named", std::move(named)}};
}

Result<CallRecord> CallFromJson(const json& value) {
    // Reading "module" through this also establishes that `value` is an object, which the later
    // contains and [] calls rely on.
    const auto text = [&value](const char* key) -> Result<std::string> {
        if (!value.is_object() || !value.contains(key) || !value[key].is_string())
            return Error(std::string("a call needs its '") + key + "' as a string");
        return value[key].get<std::string>();
    };
    CallRecord call;
    call.module = TRY(text("module"));
    call.command = TRY(text("command"));
    // CallScript writes the module bare in front of the dot, so it has to be an identifier.
    if (!IsIdentifier(call.module) || call.command.empty())
        return Error("a call names no command");
    if (!value.contains("positional") || !value["positional"].is_array() ||
        !value.contains("named") || !value["named"].is_array())
        return Error("the call " + call.command + " needs 'positional' and 'named' arrays");
    for (const json& item : value["positional"])
        call.positional.push_back(TRY(ValueFromJson(item)));
    for (const json& pair : value["named"]) {
        // The size is checked before pair[0] and pair[1] are read, as indexing a const json array
        // past its end is undefined.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
            return Error("the call " + call.command + " has a named value that is no pair");
        call.named.emplace_back(pair[0].get<std::string>(), TRY(ValueFromJson(pair[1])));
    }
    return call;
}

// Clears first, so it can be run again after the call changes. With names a, b, positional values
// (1, undefined, 3) and named c=4, the inputs become a=1, c=4: undefined is skipped without
// shifting the names, and a positional value without a name is dropped.
void FillInputs(CallRecord& call, const std::vector<std::string>& positionalNames) {
    call.inputs.clear();
    for (std::size_t i = 0; i < call.positional.size() && i < positionalNames.size(); ++i)
        if (!call.positional[i].IsUndefined())
            call.inputs.emplace_back(positionalNames[i], call.positional[i]);
    for (const auto& [name, value] : call.named)
        if (!value.IsUndefined())
            call.inputs.emplace_back(name, value);
}

std::string ScriptString(const std::wstring& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<char32_t>(text[i]);
        char32_t c = unit;
        if (text::IsHighSurrogate(unit) && i + 1 < text.size() &&
            text::IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 10000 + (3D << 10) + 200
            // = 1F600 in hex. The low half is then stepped over.
            c = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || text::IsSurrogate(c) || c == 0x2028 || c == 0x2029 ||
                   c > text::kMaxCodePoint) {
            // A backslash, u, four digits and the terminator take 7 bytes; the mask holds the
            // number to four digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c & 0xFFFF));
            out += escape;
        } else {
            text::AppendUtf8(out, c);
        }
    }
    return out + "\"";
}

std::string ScriptLiteral(const WeakValue& value) {
    switch (value.GetKind()) {
    case WeakValue::Kind::Undefined:
    case WeakValue::Kind::Options:
        return "undefined";
    case WeakValue::Kind::Null:
        return "null";
    case WeakValue::Kind::Bool:
        return value.AsBool() ? "true" : "false";
    case WeakValue::Kind::Number:
        // NaN and Infinity are ordinary names in script, so they need no wrapper as they do in
        // JSON.
        return NumberText(value.AsNumber());
    case WeakValue::Kind::String:
        return ScriptString(value.AsString());
    case WeakValue::Kind::Array: {
        std::string text = "[";
        // A length above 1 means an item already follows the bracket, since no literal is empty;
        // an empty array gives [].
        for (const WeakValue& item : value.AsArray())
            text += (text.size() > 1 ? ", " : "") + ScriptLiteral(item);
        return text + "]";
    }
    }
    return "undefined";
}

namespace {
std::string FloatText(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
std::string PointText(const scenedb::Point& p) {
    return "[" + FloatText(p.x) + ", " + FloatText(p.y) + ", " + FloatText(p.z) + "]";
}
} // namespace

std::string CameraScript(const scenedb::Camera& camera) {
    return "Host.camera({position: " + PointText(camera.position) +
           ", target: " + PointText(camera.target) + ", up: " + PointText(camera.up) +
           ", projection: " + ScriptString(Wide(camera.projection)) +
           ", fieldWidth: " + FloatText(camera.fieldWidth) +
           ", fieldHeight: " + FloatText(camera.fieldHeight) + "});";
}

// Named values go last, as one object: positional 1 and "a" with named w=2 give (1, "a", {w: 2}).
// Without named values there are no braces, and undefined positional values are written out so
// that later ones keep their place.
std::string CallScript(const CallRecord& call) {
    std::string text = call.module + "." + call.command + "(";
    bool first = true;
    for (const WeakValue& value : call.positional) {
        text += (first ? "" : ", ") + ScriptLiteral(value);
        first = false;
    }
    if (!call.named.empty()) {
        text += first ? "{" : ", {";
        bool firstNamed = true;
        for (const auto& [name, value] : call.named) {
            // A name that is no identifier, such as one with a hyphen, must be quoted to be a
            // valid key.
            const std::string key = IsIdentifier(name) ? name : ScriptString(Wide(name));
            text += (firstNamed ? "" : ", ") + key + ": " + ScriptLiteral(value);
            firstNamed = false;
        }
        text += "}";
    }
    return text + ");";
}

} // namespace dorv::session
