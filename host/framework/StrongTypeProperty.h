#pragma once

#include <memory>
#include <string>

#include "host/framework/Export.h"
#include "host/framework/WeakValue.h"

namespace VELCommandsNamespace {

class CommandBase;

// An options property: it holds no value and reaches a target command's property by name.
class DORV_FRAMEWORK_API StrongTypePropertyImplBase {
public:
    StrongTypePropertyImplBase(std::string name, std::wstring description);
    StrongTypePropertyImplBase(const StrongTypePropertyImplBase&) = delete;
    StrongTypePropertyImplBase& operator=(const StrongTypePropertyImplBase&) = delete;
    virtual ~StrongTypePropertyImplBase();

    // Sets the property of the same name on the command held at `target`; true when set.
    virtual bool SetOnCommand(std::shared_ptr<CommandBase>* target,
                              std::shared_ptr<const WeakValue> value) = 0;
    // Reads the property of the same name from the command held at `target`.
    virtual void GetFromCommand(std::shared_ptr<CommandBase>* target,
                                std::shared_ptr<WeakValue>& out) = 0;
    virtual void* NullQueryA() = 0;
    virtual void* NullQueryB() = 0;
    virtual std::string EmptyTextQuery() = 0;

    const std::string& GetName() const { return m_name; }
    const std::wstring& GetDescription() const { return m_description; }

private:
    std::string m_name;
    std::wstring m_description;
};

// A handle on an options property implementation; copies share it.
class DORV_FRAMEWORK_API StrongTypePropertyBase {
public:
    explicit StrongTypePropertyBase(StrongTypePropertyImplBase* impl); // takes ownership
    StrongTypePropertyBase(const StrongTypePropertyBase& other);
    StrongTypePropertyBase& operator=(const StrongTypePropertyBase& other);
    virtual ~StrongTypePropertyBase();

    // The name of the implementation, empty without one.
    const std::string& GetName() const;
    const std::shared_ptr<StrongTypePropertyImplBase>& GetImpl() const { return m_impl; }

private:
    std::shared_ptr<StrongTypePropertyImplBase> m_impl;
};

} // namespace VELCommandsNamespace
