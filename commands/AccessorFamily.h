/*
 * Generates, from a command's member setter and getter, the free functions a property needs, and
 * registers them with the command. The value type, read off the setter's signature, picks the type
 * singleton and whether values cross the wrappers directly or by reference and pointer. A wrapper
 * call goes on to the static function, which checks the command's class before running the member,
 * and errors raised there leave in shortened form.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/Declarations.h"
#include "commands/ExceptionTranslation.h"
#include "host/framework/Accessors.h"
#include "host/framework/CommandBase.h"
#include "host/framework/Nullable.h"
#include "host/framework/StrongTypes.h"

namespace Dorv::Demo {

// The type singleton of each property value type.
template <class T> struct TypeOf;
// The primary template has no definition, so a property of a value type not listed here, such as
// float, fails to compile.
template <> struct TypeOf<bool> { using Type = VELCommandsNamespace::BoolType; };
template <> struct TypeOf<int> { using Type = VELCommandsNamespace::IntType; };
template <> struct TypeOf<double> { using Type = VELCommandsNamespace::DoubleType; };
template <> struct TypeOf<std::wstring> { using Type = VELCommandsNamespace::WStringType; };
template <> struct TypeOf<VELCommandsNamespace::Nullable<int>> {
    using Type = VELCommandsNamespace::NullableIntType;
};
template <> struct TypeOf<std::vector<std::uint64_t>> {
    using Type = VELCommandsNamespace::VectorOfUIntPtrType;
};

// Matches only a non-const member that returns void and takes one const reference: `void
// (C::*)(const int&)` gives Class C and Value int. Other shapes stop at the undefined primary
// template.
template <class Setter> struct MemberSetter;
template <class C, class T> struct MemberSetter<void (C::*)(const T&)> {
    using Class = C;
    using Value = T;
};

// The four accessor functions of one property of command class C, generated from C's member
// setter `void C::Set(const T&)` and getter `T C::Get() const` (or `const T&`).
template <auto Setter, auto Getter> struct AccessorFamily {
    using Class = typename MemberSetter<decltype(Setter)>::Class;
    using Value = typename MemberSetter<decltype(Setter)>::Value;
    using TypeT = typename TypeOf<Value>::Type;
    // Fixes the wrapper signatures. When it is true, the setter wrapper takes a Value and the
    // getter wrapper returns one; when it is false, they use `const Value&` and `Value*`.
    static constexpr bool kPrimitive = VELCommandsNamespace::IsPrimitiveValue<Value>;
    using SetterArgument = std::conditional_t<kPrimitive, Value, const Value&>;
    using GetterResult = std::conditional_t<kPrimitive, Value, Value*>;
    using CommandBase = VELCommandsNamespace::CommandBase;

    static void StaticSetter(CommandBase* command, const Value& value) {
        // Tested apart from the cast below, because dynamic_cast of a null pointer also gives null
        // and would be reported as a wrong command type.
        if (!command)
            throw std::invalid_argument("null command pointer in set static method");
        auto* typed = dynamic_cast<Class*>(command);
        if (!typed)
            throw std::invalid_argument("invalid command type pointer in set static method");
        (typed->*Setter)(value);
    }

    static Value StaticGetter(CommandBase* command) {
        if (!command)
            throw std::invalid_argument("null command pointer in get static method");
        auto* typed = dynamic_cast<Class*>(command);
        if (!typed)
            throw std::invalid_argument("invalid command type pointer in get static method");
        return (typed->*Getter)();
    }

    static void SetterWrapper(std::shared_ptr<CommandBase>* address, SetterArgument value) {
        // Only the address is tested here, outside the translation, so this error leaves as
        // std::invalid_argument. An empty shared pointer goes on as a null command, and
        // StaticSetter's error for it leaves as a TranslatedException.
        if (!address)
            throw std::invalid_argument("null command pointer in set static method");
        TranslateExceptions([&] { StaticSetter(address->get(), value); });
    }

    // A non-primitive value comes back as a new heap object that nothing here keeps, so the caller
    // has to delete it.
    static GetterResult GetterWrapper(std::shared_ptr<CommandBase>* address) {
        if (!address)
            throw std::invalid_argument("null command pointer in get static method");
        return TranslateExceptions([&]() -> GetterResult {
            if constexpr (kPrimitive)
                return StaticGetter(address->get());
            else
                return new Value(StaticGetter(address->get()));
        });
    }
};

// Declares an input property of `command` with the accessor family of Setter and Getter,
// through the registration function of its value type.
template <auto Setter, auto Getter>
void DeclareInput(VELCommandsNamespace::CommandBase* command, const std::string& name,
                  const std::wstring& description,
                  VELCommandsNamespace::PropertyBase::ArgRequirement requirement) {
    using A = AccessorFamily<Setter, Getter>;
    using VELCommandsNamespace::CommandBase;
    // The branch taken must agree with what TypeT reports about itself, since each declaration
    // function throws std::logic_error on a mismatch.
    if constexpr (A::kPrimitive)
        DeclarePrimitiveProperty<typename A::Value, typename A::TypeT>(
            command, name, description, CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In,
            requirement, &A::StaticSetter, &A::StaticGetter, &A::SetterWrapper, &A::GetterWrapper);
    else
        DeclareNonPrimitiveProperty<typename A::Value, typename A::TypeT>(
            command, name, description, CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In,
            requirement, &A::StaticSetter, &A::StaticGetter, &A::SetterWrapper, &A::GetterWrapper);
}

// Declares the command's "returnValue" backed by its success flag.
template <auto Setter, auto Getter>
void DeclareResult(VELCommandsNamespace::CommandBase* command, const std::wstring& description) {
    using A = AccessorFamily<Setter, Getter>;
    static_assert(std::is_same_v<typename A::Value, bool>, "the success flag is a bool");
    DeclarePrimitiveReturnValue(
        command, description, VELCommandsNamespace::CommandBase::EMPTY_DETAILED_DESCRIPTION,
        &A::StaticSetter, &A::StaticGetter, &A::SetterWrapper, &A::GetterWrapper);
}

} // namespace Dorv::Demo
