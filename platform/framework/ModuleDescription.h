#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/framework/Export.h"
#include "host/framework/VELStrongModule.h"
#include "host/framework/WeakValue.h"

namespace dorv::framework {

using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

struct PropertyInfo {
    std::string name;
    std::string type;        // "int", "string", ...
    std::string expectation; // "an int", ...
    bool output = false;
    bool required = false;
    int position = -1; // -1: named only
    WeakValue defaultValue;
    std::wstring description;
};

struct CommandInfo {
    std::string name;
    std::wstring description;
    bool isOptionsConstructor = false;
    std::vector<PropertyInfo> properties; // inputs in declaration order
    bool hasReturnValue = false;
    PropertyInfo returnValue;
    std::vector<std::string> optionNames; // fields of an options object
    std::string error;                    // set when a fresh command could not be made
};

struct ModuleInfo {
    std::string name;
    std::string shortName;
    std::wstring description;
    std::vector<CommandInfo> commands; // registration order
};

// Everything the module's declarations tell, defaults read from a fresh command of each kind.
DORV_FRAMEWORK_API ModuleInfo DescribeModule(const VELStrongModule& module);

// The command's call form: Demo.ShowNote(objectName, on, [text], {options}) -> bool.
DORV_FRAMEWORK_API std::string CommandSignature(const std::string& shortName,
                                                const CommandInfo& command);

// Listing for people: the module, each command with its signature and properties.
DORV_FRAMEWORK_API std::string FormatModuleText(const ModuleInfo& module);
// One command of a module as text; empty when the module has no such command.
DORV_FRAMEWORK_API std::string FormatCommandText(const ModuleInfo& module,
                                                 const std::string& command);

} // namespace dorv::framework
