#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/framework/WeakValue.h"

namespace dorv::script {

// What a host function gives back to a script: a framework value, or an array or an object
// built of host values. Objects keep their fields in order.
class HostValue {
public:
    enum class Kind { Value, Array, Object };
    using Field = std::pair<std::string, HostValue>;

    HostValue() = default; // undefined
    HostValue(VELCommandsNamespace::WeakValue value) : m_value(std::move(value)) {}

    static HostValue Array(std::vector<HostValue> items) {
        HostValue result;
        result.m_kind = Kind::Array;
        result.m_items = std::move(items);
        return result;
    }
    static HostValue Object(std::vector<Field> fields) {
        HostValue result;
        result.m_kind = Kind::Object;
        result.m_fields = std::move(fields);
        return result;
    }

    Kind GetKind() const { return m_kind; }
    const VELCommandsNamespace::WeakValue& AsValue() const { return m_value; }
    const std::vector<HostValue>& AsArray() const { return m_items; }
    const std::vector<Field>& AsObject() const { return m_fields; }

private:
    Kind m_kind = Kind::Value;
    VELCommandsNamespace::WeakValue m_value;
    std::vector<HostValue> m_items;
    std::vector<Field> m_fields;
};

} // namespace dorv::script
