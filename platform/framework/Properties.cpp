/*
 * Implements the property handles and the bases of their implementations. PropertyBase is a thin
 * handle over a shared PropertyImplBase that holds name, descriptions, direction and requirement,
 * and other classes reach it through GetImplsPtr. StrongTypePropertyBase is a similar handle for
 * strongly typed properties.
 */
#include "host/framework/PropertyBase.h"
#include "host/framework/StrongTypeProperty.h"

namespace VELCommandsNamespace {

// Takes ownership of the raw pointer, so it must not be owned by another smart pointer already.
PropertyBase::PropertyBase(PropertyImplBase* impl) : m_impl(impl) {}
PropertyBase::PropertyBase(std::shared_ptr<PropertyImplBase> impl) : m_impl(std::move(impl)) {}
// Copies share one implementation: a change made through one handle is seen through the others.
PropertyBase::PropertyBase(const PropertyBase& other) = default;
PropertyBase& PropertyBase::operator=(const PropertyBase& other) = default;
PropertyBase::~PropertyBase() = default;

// Yields null for a handle without an implementation, so callers check before use.
std::shared_ptr<PropertyImplBase> PropertyBase::GetImplsPtr(const PropertyBase& property) {
    return property.m_impl;
}

PropertyImplBase::PropertyImplBase(std::string name, std::wstring description,
                                   std::wstring detailedDescription,
                                   PropertyBase::InOutType direction,
                                   PropertyBase::ArgRequirement requirement)
    : m_name(std::move(name)), m_description(std::move(description)),
      m_detailedDescription(std::move(detailedDescription)), m_direction(direction),
      m_requirement(requirement) {}
PropertyImplBase::~PropertyImplBase() = default;

StrongTypePropertyImplBase::StrongTypePropertyImplBase(std::string name, std::wstring description)
    : m_name(std::move(name)), m_description(std::move(description)) {}
StrongTypePropertyImplBase::~StrongTypePropertyImplBase() = default;

StrongTypePropertyBase::StrongTypePropertyBase(StrongTypePropertyImplBase* impl) : m_impl(impl) {}
StrongTypePropertyBase::StrongTypePropertyBase(const StrongTypePropertyBase& other) = default;
StrongTypePropertyBase&
StrongTypePropertyBase::operator=(const StrongTypePropertyBase& other) = default;
StrongTypePropertyBase::~StrongTypePropertyBase() = default;

const std::string& StrongTypePropertyBase::GetName() const {
    // Lets a handle without an implementation still return a reference that stays valid for the
    // life of the program.
    static const std::string empty;
    return m_impl ? m_impl->GetName() : empty;
}

} // namespace VELCommandsNamespace
