#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/framework/Accessors.h"
#include "host/framework/Export.h"
#include "host/framework/Nullable.h"
#include "host/framework/WeakValue.h"

namespace VELCommandsNamespace {

// What every type singleton tells the framework. Conversions report failure as false,
// never by throwing.
class DORV_FRAMEWORK_API StrongType {
public:
    virtual ~StrongType();
    // Short type name for listings: "bool", "int", "string", ...
    virtual const char* GetTypeName() const = 0;
    // What a value must be, for messages: "an int", "a string", ...
    virtual const char* GetExpectation() const = 0;
    virtual bool IsESPrimitive() const = 0;
    // True when the value converts to this type.
    virtual bool Accepts(const WeakValue& value) const = 0;
    // Calls a getter wrapper of this type on the command at `command` and converts the result.
    // A non-primitive wrapper's copy is released here.
    virtual WeakValue CallGetterWrapper(AccessorFn wrapper,
                                        std::shared_ptr<CommandBase>* command) const = 0;
    // Converts `value` and calls a setter wrapper of this type; false when it does not convert.
    virtual bool CallSetterWrapper(AccessorFn wrapper, std::shared_ptr<CommandBase>* command,
                                   const WeakValue& value) const = 0;
};

// What the type singletons share, written once for each value type T: whether T is primitive,
// Accepts through Type::Extract, and the calls of the accessor wrappers with T's signatures.
// Type (the singleton's own class) adds GetInstance, Extract, CreateWeakValue and its names.
template <class Type, class T> class StrongTypeOf : public StrongType {
public:
    using ValueType = T;

    bool IsESPrimitive() const override { return IsPrimitiveValue<T>; }
    bool Accepts(const WeakValue& value) const override {
        T ignored{};
        return Self().Extract(value, ignored);
    }
    WeakValue CallGetterWrapper(AccessorFn wrapper,
                                std::shared_ptr<CommandBase>* command) const override {
        if (!wrapper)
            return WeakValue();
        auto typed = reinterpret_cast<typename AccessorTypes<T>::GetterWrapper>(wrapper);
        if constexpr (IsPrimitiveValue<T>) {
            return Self().CreateWeakValue(typed(command));
        } else {
            std::unique_ptr<T> copy(typed(command));
            return copy ? Self().CreateWeakValue(*copy) : WeakValue();
        }
    }
    bool CallSetterWrapper(AccessorFn wrapper, std::shared_ptr<CommandBase>* command,
                           const WeakValue& value) const override {
        T converted{};
        if (!wrapper || !Self().Extract(value, converted))
            return false;
        auto typed = reinterpret_cast<typename AccessorTypes<T>::SetterWrapper>(wrapper);
        typed(command, converted);
        return true;
    }

private:
    const Type& Self() const { return static_cast<const Type&>(*this); }
};

// A bool.
class DORV_FRAMEWORK_API BoolType : public StrongTypeOf<BoolType, bool> {
public:
    static BoolType& GetInstance();
    bool Extract(const WeakValue& value, bool& out) const;
    WeakValue CreateWeakValue(const bool& value) const;
    const char* GetTypeName() const override;
    const char* GetExpectation() const override;
};

// An integral number in the signed 32-bit range.
class DORV_FRAMEWORK_API IntType : public StrongTypeOf<IntType, int> {
public:
    static IntType& GetInstance();
    bool Extract(const WeakValue& value, int& out) const;
    WeakValue CreateWeakValue(const int& value) const;
    const char* GetTypeName() const override;
    const char* GetExpectation() const override;
};

// Any finite number.
class DORV_FRAMEWORK_API DoubleType : public StrongTypeOf<DoubleType, double> {
public:
    static DoubleType& GetInstance();
    bool Extract(const WeakValue& value, double& out) const;
    WeakValue CreateWeakValue(const double& value) const;
    const char* GetTypeName() const override;
    const char* GetExpectation() const override;
};

// A string without NUL characters (the commands hand strings on as C strings).
class DORV_FRAMEWORK_API WStringType : public StrongTypeOf<WStringType, std::wstring> {
public:
    static WStringType& GetInstance();
    bool Extract(const WeakValue& value, std::wstring& out) const;
    WeakValue CreateWeakValue(const std::wstring& value) const;
    const char* GetTypeName() const override;
    const char* GetExpectation() const override;
};

// null, or what IntType takes; numbers from 2^31 up to 0xFFFFFFFF (packed colours) are
// taken modulo 2^32.
class DORV_FRAMEWORK_API NullableIntType : public StrongTypeOf<NullableIntType, Nullable<int>> {
public:
    static NullableIntType& GetInstance();
    bool Extract(const WeakValue& value, Nullable<int>& out) const;
    WeakValue CreateWeakValue(const Nullable<int>& value) const;
    const char* GetTypeName() const override;
    const char* GetExpectation() const override;
};

// An array of non-negative integers: numbers exact up to 2^53, larger ones as decimal strings.
class DORV_FRAMEWORK_API VectorOfUIntPtrType
    : public StrongTypeOf<VectorOfUIntPtrType, std::vector<std::uint64_t>> {
public:
    static VectorOfUIntPtrType& GetInstance();
    bool Extract(const WeakValue& value, std::vector<std::uint64_t>& out) const;
    WeakValue CreateWeakValue(const std::vector<std::uint64_t>& value) const;
    const char* GetTypeName() const override;
    const char* GetExpectation() const override;
};

} // namespace VELCommandsNamespace
