/*
 * Holds the registration side of a command: its name, description, properties and argument list,
 * most of it kept in the reflection data through which callers assign inputs and read the result.
 * Properties have to be registered before the argument list that names them, because
 * RegisterArgList refuses a name it cannot find.
 */
#include "host/framework/CommandBase.h"

#include <stdexcept>

namespace VELCommandsNamespace {

const std::wstring CommandBase::EMPTY_DETAILED_DESCRIPTION;

namespace {
// The inline constants are emitted (and so exported from the Windows DLL) only where their
// address is taken: users that bind them to references import them from here.
[[gnu::used]] const void* const kConstants[] = {&CommandBase::In, &CommandBase::Out,
                                                &CommandBase::Required, &CommandBase::Optional};
} // namespace

CommandBase::CommandBase() = default;
CommandBase::~CommandBase() = default;

bool CommandBase::IsAConstructor() const {
    return false;
}

// Without a declared return value the caller gets a default-constructed WeakValue rather than a
// null pointer.
std::shared_ptr<WeakValue> CommandBase::GetWeakReturnValue() {
    auto out = std::make_shared<WeakValue>();
    if (const auto impl = m_reflection.GetReturnValue())
        impl->GetValue(out);
    return out;
}

std::string CommandBase::GetCommandName() const {
    return m_name;
}

void CommandBase::RegisterCommandInfo(const std::string& name, const std::wstring& description) {
    m_name = name;
    m_description = description;
}

void CommandBase::RegisterArgList(ArgumentList& list, ArgListCallback callback) {
    // All names are checked before the list is stored, so a refused list leaves the reflection
    // data as it was.
    for (const std::string& name : list.GetNames()) {
        if (!m_reflection.GetProperties().Find(name))
            throw std::logic_error("The argument list of strong command (" + m_name +
                                   ") names the undeclared property (" + name + ").");
    }
    m_reflection.SetArgumentList(list);
    if (callback)
        callback(*this);
}

// Keeps property names unique, which lookups by name rely on; a property without an implementation
// skips the check.
void CommandBase::Register(const PropertyBase& property) {
    const auto impl = PropertyBase::GetImplsPtr(property);
    if (impl && m_reflection.GetProperties().Find(impl->GetName()))
        throw std::logic_error("The property (" + impl->GetName() + ") of strong command (" +
                               m_name + ") is declared twice.");
    m_reflection.RegisterProperty(property);
}

} // namespace VELCommandsNamespace
