/*
 * Gives typed access to a property implementation held through the untyped base handle. One
 * constructor builds a new implementation, another wraps an existing one, and GetImpl recovers the
 * implementation's type.
 */
#pragma once

#include <memory>
#include <string>

#include "commands/PropertyImpl.h"
#include "host/framework/PropertyBase.h"

// A handle on a PropertyImpl<T, TypeT>; copies share the implementation.
template <class T, class TypeT> class Property : public VELCommandsNamespace::PropertyBase {
public:
    using Impl = PropertyImpl<T, TypeT>;

    Property(const std::string& name, const std::wstring& description,
             const std::wstring& detailedDescription, InOutType direction,
             ArgRequirement requirement, VELCommandsNamespace::CommandBase* command,
             typename Impl::StaticSetter staticSetter, typename Impl::StaticGetter staticGetter,
             typename Impl::SetterWrapper setterWrapper, typename Impl::GetterWrapper getterWrapper)
        : PropertyBase(new Impl(name, description, detailedDescription, direction, requirement,
                                command, staticSetter, staticGetter, setterWrapper,
                                getterWrapper)) {}
    // The kind of `impl` is not tested here: a Property<int, IntType> can be built around a bool
    // implementation, and GetImpl then returns null.
    explicit Property(std::shared_ptr<VELCommandsNamespace::PropertyImplBase> impl)
        : PropertyBase(std::move(impl)) {}
    Property(const Property& other) = default;
    ~Property() override = default;

    // The implementation as a PropertyImpl<T, TypeT>; null when it is of another kind.
    std::shared_ptr<Impl> GetImpl() const {
        // The result shares ownership, so the implementation stays alive while the caller holds
        // it, even after this handle goes.
        return std::dynamic_pointer_cast<Impl>(GetImplsPtr(*this));
    }
};
