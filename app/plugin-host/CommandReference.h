#pragma once

#include "platform/framework/ModuleDescription.h"

#include <string>
#include <vector>

namespace dorv::pluginhost {

// docs/commands.md: the reference generated from the modules' declarations, with what this host
// does where the commands leave it to the host and what a user must know.
std::string CommandReferenceMarkdown(const std::vector<dorv::framework::ModuleInfo>& modules);

} // namespace dorv::pluginhost
