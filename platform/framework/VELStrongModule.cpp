/*
 * Keeps a module's table of commands. Initialize runs the registration callback once and hands it
 * the module, so that it can call Register for its commands, and Find looks entries up by exact
 * name.
 */
#include "host/framework/VELStrongModule.h"

#include <stdexcept>

namespace VELCommandsNamespace {

VELStrongModule::VELStrongModule(std::string name, std::wstring description, std::string shortName,
                                 RegistrationCallback callback, WStringFunction wstringFunction)
    : m_name(std::move(name)), m_description(std::move(description)),
      m_shortName(std::move(shortName)), m_callback(callback), m_wstringFunction(wstringFunction) {}

VELStrongModule::~VELStrongModule() = default;

void VELStrongModule::Register(const CommandBase& prototype, CommandFactory factory) {
    if (!factory)
        throw std::invalid_argument("command '" + prototype.GetName() + "' without a factory");
    if (prototype.GetName().empty())
        throw std::invalid_argument("command without a name");
    if (Find(prototype.GetName()))
        throw std::logic_error("command '" + prototype.GetName() + "' registered twice in " +
                               m_name);
    m_entries.push_back(Entry{prototype.GetName(), factory, prototype.IsAConstructor()});
}

void VELStrongModule::Initialize() {
    if (m_initialized)
        return;
    // Set before the callback runs, so a nested Initialize call returns at once instead of
    // registering everything again.
    m_initialized = true;
    if (m_callback)
        m_callback(*this);
}

// Scans linearly and returns a pointer into m_entries, not a copy, or null when no name matches.
const VELStrongModule::Entry* VELStrongModule::Find(const std::string& name) const {
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace VELCommandsNamespace
