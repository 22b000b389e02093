#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/framework/Export.h"
#include "host/framework/PropertyBase.h"
#include "host/framework/WeakValue.h"

namespace VELCommandsNamespace {

// A command's declared properties, kept in declaration order.
class DORV_FRAMEWORK_API PropertyManager {
public:
    void Add(const PropertyBase& property);

    // Converts and assigns `value` to the property `name`; false when there is no such
    // property or the value does not convert.
    bool SetPropertyFrom(const std::string& name, std::shared_ptr<const WeakValue> value);
    // `out` becomes the value of the property `name`; false (out unchanged) without it.
    bool GetPropertyValue(const std::string& name, std::shared_ptr<WeakValue>& out);

    // The implementation of property `name`, or null.
    std::shared_ptr<PropertyImplBase> Find(const std::string& name) const;
    const std::vector<PropertyBase>& GetAll() const { return m_properties; }
    std::size_t Size() const { return m_properties.size(); }

private:
    std::vector<PropertyBase> m_properties;
};

} // namespace VELCommandsNamespace
