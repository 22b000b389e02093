/*
 * Converts between script values and C++ types, with one shared converter object per type. Extract
 * tests the kind and range of a value and writes its out parameter only on success, so a refused
 * value leaves the caller's variable unchanged. CreateWeakValue goes the other way, and
 * GetExpectation words what Extract accepts. The numeric converters share the integrality test and
 * the power-of-two limits defined first.
 */
#include "host/framework/StrongTypes.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace VELCommandsNamespace {
namespace {

constexpr double kTwoPow31 = 2147483648.0;
constexpr double kTwoPow32 = 4294967296.0;
// Up to this limit a double holds every integer exactly; the next one, 9007199254740993, has no
// double of its own.
constexpr double kTwoPow53 = 9007199254740992.0;

bool IsIntegral(double v) {
    // The finite test must stay: truncating infinity gives infinity again, which would pass as
    // integral.
    return std::isfinite(v) && std::trunc(v) == v;
}

// A non-negative integer from a decimal string of digits only.
bool ParseUInt64(const std::wstring& s, std::uint64_t& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits. A 20-digit number above it
    // gets past this test and is refused by from_chars as out of range.
    if (s.empty() || s.size() > 20)
        return false;
    std::string narrow;
    for (wchar_t c : s) {
        // Checking before the cast makes the narrowing lossless, and it also refuses signs and
        // spaces.
        if (c < L'0' || c > L'9')
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), out);
    return result.ec == std::errc() && result.ptr == narrow.data() + narrow.size();
}

} // namespace

StrongType::~StrongType() = default;

// bool

BoolType& BoolType::GetInstance() {
    // Built on first use; later calls return the same object.
    static BoolType instance;
    return instance;
}
bool BoolType::Extract(const WeakValue& value, bool& out) const {
    if (!value.IsBool())
        return false;
    out = value.AsBool();
    return true;
}
WeakValue BoolType::CreateWeakValue(const bool& value) const {
    return WeakValue::FromBool(value);
}
const char* BoolType::GetTypeName() const {
    return "bool";
}
const char* BoolType::GetExpectation() const {
    return "a bool";
}

// int

IntType& IntType::GetInstance() {
    static IntType instance;
    return instance;
}
bool IntType::Extract(const WeakValue& value, int& out) const {
    if (!value.IsNumber())
        return false;
    const double v = value.AsNumber();
    // The upper bound is exclusive: 2147483647 passes, 2147483648 does not. The test has to come
    // before the cast, because converting an out-of-range double to int is undefined.
    if (!IsIntegral(v) || v < -kTwoPow31 || v >= kTwoPow31)
        return false;
    out = static_cast<int>(v);
    return true;
}
WeakValue IntType::CreateWeakValue(const int& value) const {
    return WeakValue::FromNumber(value);
}
const char* IntType::GetTypeName() const {
    return "int";
}
const char* IntType::GetExpectation() const {
    return "an int";
}

// double

DoubleType& DoubleType::GetInstance() {
    static DoubleType instance;
    return instance;
}
bool DoubleType::Extract(const WeakValue& value, double& out) const {
    if (!value.IsNumber() || !std::isfinite(value.AsNumber()))
        return false;
    out = value.AsNumber();
    return true;
}
WeakValue DoubleType::CreateWeakValue(const double& value) const {
    return WeakValue::FromNumber(value);
}
const char* DoubleType::GetTypeName() const {
    return "double";
}
const char* DoubleType::GetExpectation() const {
    return "a finite number";
}

// wide string

WStringType& WStringType::GetInstance() {
    static WStringType instance;
    return instance;
}
bool WStringType::Extract(const WeakValue& value, std::wstring& out) const {
    // The commands hand strings on as C strings, which a NUL would cut short.
    if (!value.IsString() || value.AsString().find(L'\0') != std::wstring::npos)
        return false;
    out = value.AsString();
    return true;
}
WeakValue WStringType::CreateWeakValue(const std::wstring& value) const {
    return WeakValue::FromString(value);
}
const char* WStringType::GetTypeName() const {
    return "string";
}
const char* WStringType::GetExpectation() const {
    return "a string";
}

// Nullable<int>

NullableIntType& NullableIntType::GetInstance() {
    static NullableIntType instance;
    return instance;
}
bool NullableIntType::Extract(const WeakValue& value, Nullable<int>& out) const {
    // Null is a valid value here: it succeeds with an empty Nullable, unlike a refusal.
    if (value.IsNull()) {
        out = Nullable<int>();
        return true;
    }
    if (!value.IsNumber())
        return false;
    double v = value.AsNumber();
    if (!IsIntegral(v) || v < -kTwoPow31 || v >= kTwoPow32)
        return false;
    // Numbers in the upper half of the unsigned 32-bit range become the negative int with the same
    // bits: 4294967295 turns into -1 and 2147483648 into -2147483648. Such a value therefore goes
    // back to the script as a negative number.
    if (v >= kTwoPow31)
        v -= kTwoPow32;
    out = Nullable<int>(static_cast<int>(v));
    return true;
}
WeakValue NullableIntType::CreateWeakValue(const Nullable<int>& value) const {
    return value.HasValue() ? WeakValue::FromNumber(value.GetValue()) : WeakValue::Null();
}
const char* NullableIntType::GetTypeName() const {
    return "int or null";
}
const char* NullableIntType::GetExpectation() const {
    return "an int, a number up to 0xFFFFFFFF or null";
}

// vector of unsigned 64-bit integers

VectorOfUIntPtrType& VectorOfUIntPtrType::GetInstance() {
    static VectorOfUIntPtrType instance;
    return instance;
}
bool VectorOfUIntPtrType::Extract(const WeakValue& value, std::vector<std::uint64_t>& out) const {
    if (!value.IsArray())
        return false;
    // Items gather in a local vector, so a bad item midway leaves out untouched. An empty array
    // gives an empty vector.
    std::vector<std::uint64_t> result;
    result.reserve(value.AsArray().size());
    for (const WeakValue& item : value.AsArray()) {
        if (item.IsNumber()) {
            const double v = item.AsNumber();
            if (!IsIntegral(v) || v < 0 || v > kTwoPow53)
                return false;
            result.push_back(static_cast<std::uint64_t>(v));
        } else if (item.IsString()) {
            // Only a value a script number cannot hold exactly comes as a decimal string.
            std::uint64_t parsed = 0;
            // The string "42" is refused, while "9007199254740993" is taken.
            if (!ParseUInt64(item.AsString(), parsed) ||
                parsed <= static_cast<std::uint64_t>(kTwoPow53))
                return false;
            result.push_back(parsed);
        } else {
            return false;
        }
    }
    out = std::move(result);
    return true;
}
WeakValue VectorOfUIntPtrType::CreateWeakValue(const std::vector<std::uint64_t>& value) const {
    std::vector<WeakValue> items;
    items.reserve(value.size());
    for (std::uint64_t v : value) {
        // The same boundary as in Extract, so whatever is written here can be read back:
        // 9007199254740992 goes out as a number, 9007199254740993 as a string.
        if (v <= static_cast<std::uint64_t>(kTwoPow53)) {
            items.push_back(WeakValue::FromNumber(static_cast<double>(v)));
        } else {
            const std::string digits = std::to_string(v);
            // Decimal digits are plain ASCII, so widening them one char at a time is exact.
            items.push_back(WeakValue::FromString(std::wstring(digits.begin(), digits.end())));
        }
    }
    return WeakValue::FromArray(std::move(items));
}
const char* VectorOfUIntPtrType::GetTypeName() const {
    return "array of uint64";
}
const char* VectorOfUIntPtrType::GetExpectation() const {
    return "an array of non-negative integers";
}

} // namespace VELCommandsNamespace
