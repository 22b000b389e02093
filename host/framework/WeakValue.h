#pragma once

#include "host/framework/Export.h"

#include <memory>
#include <string>
#include <vector>

namespace VELCommandsNamespace {

class CommandBase;

// A dynamically typed script value. Strings hold UTF-16 code units, one per wchar_t
// (characters outside the BMP are kept as surrogate pairs). An options object is the
// command that a script made with `new Module.<Command>Options()`.
class DORV_FRAMEWORK_API WeakValue {
public:
    enum class Kind { Undefined, Null, Bool, Number, String, Array, Options };

    WeakValue() = default; // undefined
    static WeakValue Null();
    static WeakValue FromBool(bool value);
    static WeakValue FromNumber(double value);
    static WeakValue FromString(std::wstring value);
    static WeakValue FromArray(std::vector<WeakValue> items);
    static WeakValue FromOptions(std::shared_ptr<CommandBase> options);

    Kind GetKind() const { return m_kind; }
    bool IsUndefined() const { return m_kind == Kind::Undefined; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsBool() const { return m_kind == Kind::Bool; }
    bool IsNumber() const { return m_kind == Kind::Number; }
    bool IsString() const { return m_kind == Kind::String; }
    bool IsArray() const { return m_kind == Kind::Array; }
    bool IsOptions() const { return m_kind == Kind::Options; }

    // Each accessor returns a neutral value (false, 0, empty) for another kind.
    bool AsBool() const { return m_kind == Kind::Bool && m_bool; }
    double AsNumber() const { return m_kind == Kind::Number ? m_number : 0.0; }
    const std::wstring& AsString() const { return m_string; }
    const std::vector<WeakValue>& AsArray() const { return m_array; }
    const std::shared_ptr<CommandBase>& AsOptions() const { return m_options; }

    // Short text of the value for messages: 2.5, "abc", [1, -2], null, true.
    std::string Describe() const;

    bool operator==(const WeakValue& other) const;

private:
    Kind m_kind = Kind::Undefined;
    bool m_bool = false;
    double m_number = 0.0;
    std::wstring m_string;
    std::vector<WeakValue> m_array;
    std::shared_ptr<CommandBase> m_options;
};

} // namespace VELCommandsNamespace
