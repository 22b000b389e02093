/*
 * Wraps a target command and offers its inputs as fields that can be set before a call. Values are
 * stored in the target itself, while a separate set remembers which names were given, so a call
 * can copy over just those. The target is not run here.
 */
#include "host/framework/CommandOptionsConstructor.h"

#include <stdexcept>

namespace VELCommandsNamespace {

CommandOptionsConstructor::CommandOptionsConstructor(std::shared_ptr<CommandBase> target)
    : m_target(std::move(target)) {
    if (!m_target)
        throw std::invalid_argument("options constructor without a target command");
    const std::string& name = m_target->GetName();
    RegisterCommandInfo(name + "Options",
                        L"Options object for " + std::wstring(name.begin(), name.end()));
    for (const PropertyBase& property : m_target->GetReflectionInfo().GetProperties().GetAll()) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        // Outputs get no field, so HasOption and SetOption answer false for them.
        if (impl->GetDirection() != PropertyBase::Out)
            m_options.push_back(impl->MakeOptionsProperty());
    }
}

CommandOptionsConstructor::~CommandOptionsConstructor() = default;

bool CommandOptionsConstructor::IsAConstructor() const {
    return true;
}

// Running an options object does nothing; it exists to carry values.
void CommandOptionsConstructor::RunImpl() {}

std::size_t CommandOptionsConstructor::SizeOfImpl() const {
    return sizeof(*this);
}

bool CommandOptionsConstructor::SetOption(const std::string& name, const WeakValue& value) {
    for (const StrongTypePropertyBase& option : m_options) {
        if (option.GetName() != name || !option.GetImpl())
            continue;
        // The name is recorded only once the target has accepted the value, so a refused value
        // does not make the field count as set.
        if (!option.GetImpl()->SetOnCommand(&m_target, std::make_shared<const WeakValue>(value)))
            return false;
        m_set.insert(name);
        return true;
    }
    return false;
}

// Reads what the target holds, whether or not the field was set; an unknown name gives a
// default-constructed value.
WeakValue CommandOptionsConstructor::GetOption(const std::string& name) {
    for (const StrongTypePropertyBase& option : m_options) {
        if (option.GetName() != name || !option.GetImpl())
            continue;
        auto out = std::make_shared<WeakValue>();
        option.GetImpl()->GetFromCommand(&m_target, out);
        return out ? *out : WeakValue();
    }
    return WeakValue();
}

bool CommandOptionsConstructor::HasOption(const std::string& name) const {
    for (const StrongTypePropertyBase& option : m_options) {
        if (option.GetName() == name)
            return true;
    }
    return false;
}

std::vector<std::string> CommandOptionsConstructor::GetSetOptions() const {
    std::vector<std::string> names;
    // Walks the fields and not the set, so names come out in the order of the target's properties,
    // whatever order they were set in.
    for (const StrongTypePropertyBase& option : m_options) {
        if (m_set.count(option.GetName()))
            names.push_back(option.GetName());
    }
    return names;
}

} // namespace VELCommandsNamespace
