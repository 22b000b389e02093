/*
 * Carries values between a command's member and WeakValue. Reading calls the static getter and
 * wraps the result; writing first extracts a T through the type singleton, then calls the static
 * setter. The wrappers are only stored and handed out, never called here. This header and
 * Property.h include each other, so Property is declared early and AssignFrom is defined at the
 * end.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "commands/OptionsProperty.h"
#include "host/framework/Accessors.h"
#include "host/framework/CommandBase.h"
#include "host/framework/PropertyBase.h"
#include "host/framework/StrongTypes.h"

template <class T, class TypeT> class Property;

// Moves values between a command member of type T and WeakValue through the type singleton
// TypeT and the command's accessors.
template <class T, class TypeT> class PropertyImpl : public VELCommandsNamespace::PropertyImplBase {
public:
    using CommandBase = VELCommandsNamespace::CommandBase;
    using PropertyBase = VELCommandsNamespace::PropertyBase;
    using WeakValue = VELCommandsNamespace::WeakValue;
    using Types = VELCommandsNamespace::AccessorTypes<T>;
    using StaticSetter = typename Types::StaticSetter;
    using StaticGetter = typename Types::StaticGetter;
    using SetterWrapper = typename Types::SetterWrapper;
    using GetterWrapper = typename Types::GetterWrapper;

    PropertyImpl(const std::string& name, const std::wstring& description,
                 const std::wstring& detailedDescription, PropertyBase::InOutType direction,
                 PropertyBase::ArgRequirement requirement, CommandBase* command,
                 StaticSetter staticSetter, StaticGetter staticGetter, SetterWrapper setterWrapper,
                 GetterWrapper getterWrapper)
        : PropertyImplBase(name, description, detailedDescription, direction, requirement),
          m_command(command), m_staticSetter(staticSetter), m_staticGetter(staticGetter),
          m_primitive(VELCommandsNamespace::IsPrimitiveValue<T>) {
        // The wrapper signatures depend on whether T is primitive, so only the assignments that
        // fit T are compiled; the other pair stays null.
        if constexpr (VELCommandsNamespace::IsPrimitiveValue<T>) {
            m_primitiveSetter = setterWrapper;
            m_primitiveGetter = getterWrapper;
        } else {
            m_nonPrimitiveSetter = setterWrapper;
            m_nonPrimitiveGetter = getterWrapper;
        }
    }
    ~PropertyImpl() override = default;

    // A trial conversion whose result is dropped: the command is not touched, and a null `value`
    // gives false.
    bool CanAssign(const std::shared_ptr<WeakValue>& value) override {
        T converted{};
        return value && TypeT::GetInstance().Extract(*value, converted);
    }

    void AssignFrom(const PropertyBase& other) override;

    bool Assign(const std::shared_ptr<WeakValue>& value) override {
        T converted{};
        if (!value || !TypeT::GetInstance().Extract(*value, converted))
            return false;
        // Reached only after a successful extraction, so a value that cannot be converted returns
        // false with the command unchanged. An exception from the setter passes to the caller.
        m_staticSetter(m_command, converted);
        return true;
    }

    void GetValue(std::shared_ptr<WeakValue>& out) override {
        out = std::make_shared<WeakValue>(
            TypeT::GetInstance().CreateWeakValue(m_staticGetter(m_command)));
    }

    const VELCommandsNamespace::StrongType& GetStrongType() override {
        return TypeT::GetInstance();
    }

    // AccessorFn is only a common carrier type. The caller must cast the pointer back to its real
    // signature, which depends on T, before calling it.
    VELCommandsNamespace::AccessorFn GetGetterWrapper() override {
        return m_primitive
                   ? reinterpret_cast<VELCommandsNamespace::AccessorFn>(m_primitiveGetter)
                   : reinterpret_cast<VELCommandsNamespace::AccessorFn>(m_nonPrimitiveGetter);
    }

    VELCommandsNamespace::AccessorFn GetSetterWrapper() override {
        return m_primitive
                   ? reinterpret_cast<VELCommandsNamespace::AccessorFn>(m_primitiveSetter)
                   : reinterpret_cast<VELCommandsNamespace::AccessorFn>(m_nonPrimitiveSetter);
    }

    bool IsPrimitive() override { return m_primitive; }

    // Passes on just the name and description: the twin gets neither the command nor the
    // accessors, and finds the target's property by name.
    VELCommandsNamespace::StrongTypePropertyBase MakeOptionsProperty() override {
        using namespace VELCommandsNamespace;
        StrongTypePropertyBase base(
            new StrongTypeOptionsPropertyImpl<T>(GetName(), GetDescription()));
        StrongTypeProperty<std::shared_ptr<CommandBase>, T> handle(base);
        return StrongTypePropertyBase(handle);
    }

    CommandBase* GetBoundCommand() const { return m_command; }
    StaticGetter GetStaticGetter() const { return m_staticGetter; }

private:
    // Not owned, and not tested for null in this class.
    CommandBase* m_command;
    StaticSetter m_staticSetter;
    StaticGetter m_staticGetter;
    typename Types::PrimitiveSetterWrapper m_primitiveSetter = nullptr;
    typename Types::PrimitiveGetterWrapper m_primitiveGetter = nullptr;
    typename Types::NonPrimitiveSetterWrapper m_nonPrimitiveSetter = nullptr;
    typename Types::NonPrimitiveGetterWrapper m_nonPrimitiveGetter = nullptr;
    bool m_primitive;
};

#include "commands/Property.h"

// Copies the value straight from the other property's command to this one's, with no WeakValue
// between: if the other getter gives 5, this setter receives 5. Property names are not compared,
// only the implementation's kind, and both failures throw before the setter runs.
template <class T, class TypeT> void PropertyImpl<T, TypeT>::AssignFrom(const PropertyBase& other) {
    const auto otherImpl = PropertyBase::GetImplsPtr(other);
    if (!otherImpl)
        throw std::logic_error("Unset Impl while attempting to down-cast.");
    const Property<T, TypeT> view(otherImpl);
    // A property of another value type has no implementation of this kind.
    const auto impl = view.GetImpl();
    if (!impl)
        throw std::logic_error("Null impl pointer.");
    m_staticSetter(m_command, impl->GetStaticGetter()(impl->GetBoundCommand()));
}
