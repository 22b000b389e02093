#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/framework/ArgumentList.h"
#include "host/framework/Export.h"
#include "host/framework/PropertyManager.h"

namespace VELCommandsNamespace {

// What a command declared: its properties in order, the return value apart, and the
// positional order of its arguments.
class DORV_FRAMEWORK_API ReflectionInfo {
public:
    void RegisterReturnValue(const PropertyBase& property);
    void RegisterProperty(const PropertyBase& property);
    void SetArgumentList(const ArgumentList& list);

    // True when an In property is Optional.
    bool ContainsOptionalProperties() const;
    PropertyManager& GetProperties() { return m_properties; }
    const PropertyManager& GetProperties() const { return m_properties; }
    // The return value's implementation, or null when none was declared.
    std::shared_ptr<PropertyImplBase> GetReturnValue() const;
    const std::vector<std::string>& GetPositionalNames() const { return m_arguments.GetNames(); }
    // Position of property `name` in the argument list, or -1.
    int GetPosition(const std::string& name) const;

private:
    PropertyManager m_properties;
    std::optional<PropertyBase> m_returnValue;
    ArgumentList m_arguments;
};

} // namespace VELCommandsNamespace
