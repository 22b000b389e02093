#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/framework/CommandBase.h"
#include "host/framework/Export.h"
#include "host/framework/StrongTypeProperty.h"

namespace VELCommandsNamespace {

// The options object of a command: built around a target command of that class, named after
// it with "Options" appended. Its properties are the options twins of the target's inputs;
// setting one sets the target's property of that name.
class DORV_FRAMEWORK_API CommandOptionsConstructor : public CommandBase {
public:
    explicit CommandOptionsConstructor(std::shared_ptr<CommandBase> target);
    ~CommandOptionsConstructor() override;

    bool IsAConstructor() const override;
    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    // Sets option `name` on the target; false for an unknown name or a value that does not
    // convert (the target is then unchanged).
    bool SetOption(const std::string& name, const WeakValue& value);
    // The target's current value of option `name`; undefined for an unknown name.
    WeakValue GetOption(const std::string& name);
    bool HasOption(const std::string& name) const;
    // The options a script has set, in the order of the target's properties.
    std::vector<std::string> GetSetOptions() const;

    const std::shared_ptr<CommandBase>& GetTarget() const { return m_target; }
    const std::vector<StrongTypePropertyBase>& GetOptionProperties() const { return m_options; }

private:
    std::shared_ptr<CommandBase> m_target;
    std::vector<StrongTypePropertyBase> m_options;
    std::set<std::string> m_set;
};

} // namespace VELCommandsNamespace
