/*
 * Registers typed properties on a command object. Each declaring function first rejects a null
 * command, then checks that the type singleton agrees with the primitive or non-primitive route
 * the caller chose, and only then builds a local Property handle and hands it over. Ordinary
 * properties go to the command's own Register, while the return value goes to its reflection info.
 * A failed check throws std::logic_error before anything is registered.
 */
#pragma once

#include <stdexcept>
#include <string>

#include "commands/Property.h"
#include "host/framework/CommandBase.h"
#include "host/framework/StrongTypes.h"

namespace declaration_detail {

// The declaring functions run this before anything else, so a null `command` ends as an exception
// before it reaches a property or a Register call.
inline const std::string& DeclaringCommandName(VELCommandsNamespace::CommandBase* command) {
    if (!command)
        throw std::logic_error("A property was declared without a command.");
    return command->GetName();
}

} // namespace declaration_detail

// Declares a property of a non-primitive type (string, vector, Nullable<int>) of `command`.
template <class T, class TypeT>
void DeclareNonPrimitiveProperty(VELCommandsNamespace::CommandBase* command,
                                 const std::string& name, const std::wstring& description,
                                 const std::wstring& detailedDescription,
                                 VELCommandsNamespace::PropertyBase::InOutType direction,
                                 VELCommandsNamespace::PropertyBase::ArgRequirement requirement,
                                 typename PropertyImpl<T, TypeT>::StaticSetter staticSetter,
                                 typename PropertyImpl<T, TypeT>::StaticGetter staticGetter,
                                 typename PropertyImpl<T, TypeT>::SetterWrapper setterWrapper,
                                 typename PropertyImpl<T, TypeT>::GetterWrapper getterWrapper) {
    const std::string& commandName = declaration_detail::DeclaringCommandName(command);
    // The caller picks this function from its own view of T, while the singleton answers for
    // itself. The test catches a disagreement, such as a type that reports itself primitive being
    // declared here.
    if (TypeT::GetInstance().IsESPrimitive())
        throw std::logic_error("You have incorrectly defined a property (" + name +
                               ") of strong command (" + commandName +
                               ") as a non-primitive type.");
    // The property keeps `command` as a plain pointer and later runs the static accessors on it,
    // so the command has to be alive whenever the property's value is read or set.
    const Property<T, TypeT> property(name, description, detailedDescription, direction,
                                      requirement, command, staticSetter, staticGetter,
                                      setterWrapper, getterWrapper);
    command->Register(property);
}

// Declares a property of a primitive type (bool, int, double) of `command`.
template <class T, class TypeT>
void DeclarePrimitiveProperty(VELCommandsNamespace::CommandBase* command, const std::string& name,
                              const std::wstring& description,
                              const std::wstring& detailedDescription,
                              VELCommandsNamespace::PropertyBase::InOutType direction,
                              VELCommandsNamespace::PropertyBase::ArgRequirement requirement,
                              typename PropertyImpl<T, TypeT>::StaticSetter staticSetter,
                              typename PropertyImpl<T, TypeT>::StaticGetter staticGetter,
                              typename PropertyImpl<T, TypeT>::SetterWrapper setterWrapper,
                              typename PropertyImpl<T, TypeT>::GetterWrapper getterWrapper) {
    const std::string& commandName = declaration_detail::DeclaringCommandName(command);
    // The reverse of the test in DeclareNonPrimitiveProperty: a singleton that reports itself
    // non-primitive throws here, with the property's and the command's names in the message.
    if (!TypeT::GetInstance().IsESPrimitive())
        throw std::logic_error("You have incorrectly defined a property (" + name +
                               ") of strong command (" + commandName + ") as a primitive type.");
    const Property<T, TypeT> property(name, description, detailedDescription, direction,
                                      requirement, command, staticSetter, staticGetter,
                                      setterWrapper, getterWrapper);
    command->Register(property);
}

// Declares the bool "returnValue" of `command`, backed by its success flag.
inline void DeclarePrimitiveReturnValue(
    VELCommandsNamespace::CommandBase* command, const std::wstring& description,
    const std::wstring& detailedDescription,
    PropertyImpl<bool, VELCommandsNamespace::BoolType>::StaticSetter staticSetter,
    PropertyImpl<bool, VELCommandsNamespace::BoolType>::StaticGetter staticGetter,
    PropertyImpl<bool, VELCommandsNamespace::BoolType>::SetterWrapper setterWrapper,
    PropertyImpl<bool, VELCommandsNamespace::BoolType>::GetterWrapper getterWrapper) {
    using VELCommandsNamespace::BoolType;
    using VELCommandsNamespace::CommandBase;
    const std::string& commandName = declaration_detail::DeclaringCommandName(command);
    // The value type is fixed to bool, so the outcome depends only on what BoolType reports, not
    // on a choice of the caller.
    if (!BoolType::GetInstance().IsESPrimitive())
        throw std::logic_error("You have incorrectly defined the return property  of strong "
                               "command (" +
                               commandName + ") as a primitive type.");
    // Name, direction and requirement are fixed, so the caller supplies only descriptions and
    // accessors, and a return value declared this way is named "returnValue" whatever the command.
    const Property<bool, BoolType> property(
        "returnValue", description, detailedDescription, CommandBase::Out, CommandBase::Required,
        command, staticSetter, staticGetter, setterWrapper, getterWrapper);
    command->GetReflectionInfo().RegisterReturnValue(property);
}
