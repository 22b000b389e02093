#pragma once

#include <memory>
#include <string>

#include "host/framework/Accessors.h"
#include "host/framework/Export.h"
#include "host/framework/StrongTypeProperty.h"
#include "host/framework/WeakValue.h"

namespace VELCommandsNamespace {

class PropertyImplBase;
class StrongType;

// A handle on a property implementation; copies share it.
class DORV_FRAMEWORK_API PropertyBase {
public:
    enum InOutType { In, Out, InOut };
    enum ArgRequirement { Required, Optional };

    explicit PropertyBase(PropertyImplBase* impl); // takes ownership
    explicit PropertyBase(std::shared_ptr<PropertyImplBase> impl);
    PropertyBase(const PropertyBase& other);
    PropertyBase& operator=(const PropertyBase& other);
    virtual ~PropertyBase();

    // The implementation of `property`, possibly empty.
    static std::shared_ptr<PropertyImplBase> GetImplsPtr(const PropertyBase& property);

private:
    friend class PropertyManager; // looks names up without a copy of each handle
    std::shared_ptr<PropertyImplBase> m_impl;
};

// What moves values between a command's typed member and the framework's WeakValue.
class DORV_FRAMEWORK_API PropertyImplBase {
public:
    PropertyImplBase(std::string name, std::wstring description, std::wstring detailedDescription,
                     PropertyBase::InOutType direction, PropertyBase::ArgRequirement requirement);
    PropertyImplBase(const PropertyImplBase&) = delete;
    PropertyImplBase& operator=(const PropertyImplBase&) = delete;
    virtual ~PropertyImplBase();

    // True when `value` converts; changes nothing.
    virtual bool CanAssign(const std::shared_ptr<WeakValue>& value) = 0;
    // Copies the value of another property of the same value type.
    virtual void AssignFrom(const PropertyBase& other) = 0;
    // Converts and stores `value`; false (member unchanged) when it does not convert.
    virtual bool Assign(const std::shared_ptr<WeakValue>& value) = 0;
    virtual void GetValue(std::shared_ptr<WeakValue>& out) = 0;
    virtual const StrongType& GetStrongType() = 0;
    virtual AccessorFn GetGetterWrapper() = 0;
    virtual AccessorFn GetSetterWrapper() = 0;
    virtual bool IsPrimitive() = 0;
    // The options twin: same name and description, reaching a target command by name.
    virtual StrongTypePropertyBase MakeOptionsProperty() = 0;

    const std::string& GetName() const { return m_name; }
    const std::wstring& GetDescription() const { return m_description; }
    const std::wstring& GetDetailedDescription() const { return m_detailedDescription; }
    PropertyBase::InOutType GetDirection() const { return m_direction; }
    PropertyBase::ArgRequirement GetRequirement() const { return m_requirement; }

private:
    std::string m_name;
    std::wstring m_description;
    std::wstring m_detailedDescription;
    PropertyBase::InOutType m_direction;
    PropertyBase::ArgRequirement m_requirement;
};

} // namespace VELCommandsNamespace
