/*
 * Keeps a list of properties in the order they were added and reads or writes their values by
 * name. Add refuses a name already in the list, so the linear search that setter and getter share
 * has at most one match.
 */
#include "host/framework/PropertyManager.h"

#include <stdexcept>

namespace VELCommandsNamespace {

void PropertyManager::Add(const PropertyBase& property) {
    const auto impl = PropertyBase::GetImplsPtr(property);
    if (!impl)
        throw std::logic_error("property without implementation");
    if (Find(impl->GetName()))
        throw std::logic_error("property '" + impl->GetName() + "' declared twice");
    m_properties.push_back(property);
}

bool PropertyManager::SetPropertyFrom(const std::string& name,
                                      std::shared_ptr<const WeakValue> value) {
    const auto impl = Find(name);
    // False also comes back when Assign refuses the value, so the result alone does not tell an
    // unknown name from a bad value.
    if (!impl || !value)
        return false;
    // Assign only reads the value; it takes it by a non-const pointer.
    return impl->Assign(std::const_pointer_cast<WeakValue>(value));
}

bool PropertyManager::GetPropertyValue(const std::string& name, std::shared_ptr<WeakValue>& out) {
    const auto impl = Find(name);
    if (!impl)
        return false;
    // Reached only for a known name; otherwise out keeps what it held.
    impl->GetValue(out);
    return true;
}

std::shared_ptr<PropertyImplBase> PropertyManager::Find(const std::string& name) const {
    for (const PropertyBase& property : m_properties)
        if (property.m_impl && property.m_impl->GetName() == name)
            return property.m_impl;
    return nullptr;
}

} // namespace VELCommandsNamespace
