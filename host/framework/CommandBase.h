#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/framework/ArgumentList.h"
#include "host/framework/Export.h"
#include "host/framework/PropertyBase.h"
#include "host/framework/ReflectionInfo.h"
#include "host/framework/WeakValue.h"

namespace VELCommandsNamespace {

// Base of every script command. A command registers its name, then declares its properties
// and return value, then its positional argument list, all in its constructor.
class DORV_FRAMEWORK_API CommandBase {
public:
    using ArgListCallback = void (*)(CommandBase& command);

    static constexpr PropertyBase::InOutType In = PropertyBase::In;
    static constexpr PropertyBase::InOutType Out = PropertyBase::Out;
    static constexpr PropertyBase::ArgRequirement Required = PropertyBase::Required;
    static constexpr PropertyBase::ArgRequirement Optional = PropertyBase::Optional;
    static const std::wstring EMPTY_DETAILED_DESCRIPTION;

    CommandBase();
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;
    virtual ~CommandBase();

    // True for an options constructor.
    virtual bool IsAConstructor() const;
    // The value of "returnValue", undefined when the command declared none.
    virtual std::shared_ptr<WeakValue> GetWeakReturnValue();
    virtual void RunImpl() = 0;
    // The registered script name.
    virtual std::string GetCommandName() const;
    virtual std::size_t SizeOfImpl() const = 0;

    void RegisterCommandInfo(const std::string& name, const std::wstring& description);
    // Keeps the positional order; `callback` may be null and is called once when given.
    void RegisterArgList(ArgumentList& list, ArgListCallback callback);
    void Register(const PropertyBase& property);

    ReflectionInfo& GetReflectionInfo() { return m_reflection; }
    const ReflectionInfo& GetReflectionInfo() const { return m_reflection; }
    const std::string& GetName() const { return m_name; }
    const std::wstring& GetDescription() const { return m_description; }

private:
    std::string m_name;
    std::wstring m_description;
    ReflectionInfo m_reflection;
};

} // namespace VELCommandsNamespace
