#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/framework/CommandBase.h"
#include "host/framework/Export.h"

namespace VELCommandsNamespace {

// A named set of script commands, each kept as its name and factory.
class DORV_FRAMEWORK_API VELStrongModule {
public:
    using RegistrationCallback = void (*)(VELStrongModule& module);
    using WStringFunction = std::wstring (*)();
    using CommandFactory = std::shared_ptr<CommandBase> (*)();

    struct Entry {
        std::string name;
        CommandFactory factory = nullptr;
        bool isConstructor = false;
    };

    VELStrongModule(std::string name, std::wstring description, std::string shortName,
                    RegistrationCallback callback, WStringFunction wstringFunction);
    VELStrongModule(const VELStrongModule&) = delete;
    VELStrongModule& operator=(const VELStrongModule&) = delete;
    virtual ~VELStrongModule();

    // Keeps the prototype's name and the factory; the prototype may be destroyed at once.
    // A name registered twice is refused with std::logic_error.
    void Register(const CommandBase& prototype, CommandFactory factory);
    // Runs the registration callback, once.
    void Initialize();

    const std::string& GetName() const { return m_name; }
    const std::wstring& GetDescription() const { return m_description; }
    const std::string& GetShortName() const { return m_shortName; }
    bool IsInitialized() const { return m_initialized; }
    // Commands and options constructors in registration order.
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // The entry named `name`, or null.
    const Entry* Find(const std::string& name) const;

private:
    std::string m_name;
    std::wstring m_description;
    std::string m_shortName;
    RegistrationCallback m_callback;
    [[maybe_unused]] WStringFunction m_wstringFunction; // kept as the module was given it
    bool m_initialized = false;
    std::vector<Entry> m_entries;
};

} // namespace VELCommandsNamespace
