#pragma once

#include <string>
#include <vector>

#include "host/framework/Export.h"
#include "platform/framework/ModuleDescription.h"

namespace dorv::framework {

// What a host adds to the generated reference in Markdown: a paragraph under a module's
// command (property empty), or one of its properties (shown after the property table).
struct ReferenceNote {
    std::string module;  // short name, "Demo"
    std::string command; // "ShowNote"
    std::string property;
    std::string text;
};

// The reference of the modules' commands in Markdown, from their declarations: each command
// with its description, signature, a table of its properties (type, requirement, position,
// default, description), its return value, its options object and an example call, then the
// host's notes on it. intro opens the document.
DORV_FRAMEWORK_API std::string FormatReferenceMarkdown(const std::vector<ModuleInfo>& modules,
                                                       const std::vector<ReferenceNote>& notes,
                                                       const std::string& intro);

// A call of the command with a value for each required positional argument and, when it has
// optional named properties, an object naming the first of them: Demo.ShowNote("name", true).
DORV_FRAMEWORK_API std::string ExampleCall(const std::string& shortName,
                                           const CommandInfo& command);

} // namespace dorv::framework
