#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/framework/Nullable.h"

namespace VELCommandsNamespace {

class CommandBase;

// An accessor wrapper handed to the framework without its type; the property's type
// singleton knows the real signature (see AccessorTypes) and calls it through that.
using AccessorFn = void (*)();

// bool, int and double travel by value; the other property types by reference, and
// their getter wrapper returns a new copy that the caller owns.
template <class T> inline constexpr bool IsPrimitiveValue = std::is_arithmetic_v<T>;

template <class T> struct AccessorTypes {
    using StaticSetter = void (*)(CommandBase* command, const T& value);
    using StaticGetter = T (*)(CommandBase* command);
    using PrimitiveSetterWrapper = void (*)(std::shared_ptr<CommandBase>* command, T value);
    using PrimitiveGetterWrapper = T (*)(std::shared_ptr<CommandBase>* command);
    using NonPrimitiveSetterWrapper = void (*)(std::shared_ptr<CommandBase>* command,
                                               const T& value);
    using NonPrimitiveGetterWrapper = T* (*)(std::shared_ptr<CommandBase>* command);
    using SetterWrapper =
        std::conditional_t<IsPrimitiveValue<T>, PrimitiveSetterWrapper, NonPrimitiveSetterWrapper>;
    using GetterWrapper =
        std::conditional_t<IsPrimitiveValue<T>, PrimitiveGetterWrapper, NonPrimitiveGetterWrapper>;
};

} // namespace VELCommandsNamespace
