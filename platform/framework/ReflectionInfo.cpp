/*
 * Collects what a command declares about itself: properties, argument order and return value.
 * Properties must be registered before SetArgumentList, which checks each name against them.
 */
#include "host/framework/ReflectionInfo.h"

#include <stdexcept>

namespace VELCommandsNamespace {

void ReflectionInfo::RegisterReturnValue(const PropertyBase& property) {
    if (!PropertyBase::GetImplsPtr(property))
        throw std::logic_error("return value without implementation");
    // Registering again replaces the earlier return value.
    m_returnValue = property;
}

void ReflectionInfo::RegisterProperty(const PropertyBase& property) {
    m_properties.Add(property);
}

void ReflectionInfo::SetArgumentList(const ArgumentList& list) {
    // All names are checked before anything is stored, so a throw leaves the previous list in
    // place.
    for (const std::string& name : list.GetNames()) {
        if (!m_properties.Find(name))
            throw std::logic_error("argument list names undeclared property '" + name + "'");
    }
    m_arguments = list;
}

bool ReflectionInfo::ContainsOptionalProperties() const {
    for (const PropertyBase& property : m_properties.GetAll()) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        // No null check is needed, as Add refuses properties without an implementation. Pure
        // outputs do not count, since a caller has no value to pass for them.
        if (impl->GetDirection() != PropertyBase::Out &&
            impl->GetRequirement() == PropertyBase::Optional)
            return true;
    }
    return false;
}

std::shared_ptr<PropertyImplBase> ReflectionInfo::GetReturnValue() const {
    return m_returnValue ? PropertyBase::GetImplsPtr(*m_returnValue) : nullptr;
}

// The zero-based index in the argument list: with names {objectName, on}, "on" gives 1. A name
// outside the list gives -1, meaning it can be passed by name only.
int ReflectionInfo::GetPosition(const std::string& name) const {
    const auto& names = m_arguments.GetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace VELCommandsNamespace
