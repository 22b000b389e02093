/*
 * Builds, describes and compares a tagged value. The factories set m_kind together with the member
 * that belongs to it, and Describe and operator== switch on that tag and read only the matching
 * member.
 */
#include "host/framework/WeakValue.h"

#include <charconv>
#include <cmath>

#include "host/framework/CommandBase.h"
#include "platform/framework/TextCodec.h"

namespace VELCommandsNamespace {
namespace {

constexpr std::size_t kMaxDescribedChars = 60;
constexpr std::size_t kMaxDescribedItems = 8;

std::string DescribeNumber(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 gives 0.1. The buffer is ample for that, so the error code is not looked at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string DescribeString(const std::wstring& s) {
    // The limit counts UTF-16 units and is applied before conversion, so no UTF-8 sequence is cut.
    // A surrogate pair split at unit 60 shows as U+FFFD.
    std::wstring shown = s.size() > kMaxDescribedChars ? s.substr(0, kMaxDescribedChars) : s;
    std::string out = "\"";
    for (char c : dorv::framework::Utf16ToUtf8(shown)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\0') {
            out += "\\0";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += '?';
        } else {
            out += c;
        }
    }
    if (s.size() <= kMaxDescribedChars)
        return out + "\"";
    return out + "...\" (" + std::to_string(s.size()) + " characters)";
}

} // namespace

WeakValue WeakValue::Null() {
    WeakValue v;
    v.m_kind = Kind::Null;
    return v;
}

WeakValue WeakValue::FromBool(bool value) {
    WeakValue v;
    v.m_kind = Kind::Bool;
    v.m_bool = value;
    return v;
}

WeakValue WeakValue::FromNumber(double value) {
    WeakValue v;
    v.m_kind = Kind::Number;
    v.m_number = value;
    return v;
}

WeakValue WeakValue::FromString(std::wstring value) {
    WeakValue v;
    v.m_kind = Kind::String;
    v.m_string = std::move(value);
    return v;
}

WeakValue WeakValue::FromArray(std::vector<WeakValue> items) {
    WeakValue v;
    v.m_kind = Kind::Array;
    v.m_array = std::move(items);
    return v;
}

WeakValue WeakValue::FromOptions(std::shared_ptr<CommandBase> options) {
    // A null pointer turns into the Null kind, so Describe can dereference m_options for values
    // made here.
    if (!options)
        return Null();
    WeakValue v;
    v.m_kind = Kind::Options;
    v.m_options = std::move(options);
    return v;
}

std::string WeakValue::Describe() const {
    switch (m_kind) {
    case Kind::Undefined:
        return "undefined";
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return m_bool ? "true" : "false";
    case Kind::Number:
        return DescribeNumber(m_number);
    case Kind::String:
        return DescribeString(m_string);
    case Kind::Array: {
        std::string out = "[";
        // The item limit holds at each level of nesting: ten numbers print as eight and then an
        // ellipsis.
        for (std::size_t i = 0; i < m_array.size() && i < kMaxDescribedItems; ++i)
            out += (i ? ", " : "") + m_array[i].Describe();
        if (m_array.size() > kMaxDescribedItems)
            out += ", ...";
        return out + "]";
    }
    case Kind::Options:
        return "a " + m_options->GetName() + " object";
    }
    return "?";
}

bool WeakValue::operator==(const WeakValue& other) const {
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Undefined:
    case Kind::Null:
        return true;
    case Kind::Bool:
        return m_bool == other.m_bool;
    case Kind::Number:
        // Plain double comparison: NaN differs from itself, and 0 equals -0.
        return m_number == other.m_number;
    case Kind::String:
        return m_string == other.m_string;
    case Kind::Array:
        return m_array == other.m_array;
    case Kind::Options:
        // Compares the pointers, so two separate objects with equal contents are different values.
        return m_options == other.m_options;
    }
    return false;
}

} // namespace VELCommandsNamespace
