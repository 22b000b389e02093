#pragma once

#include "host/framework/VELStrongModule.h"
#include "plugin/Export.h"

#include <memory>

// Builds and initialises the module "Demo_ScriptStrongCommands" with every demo command.
DEMO_EXPORT std::shared_ptr<VELCommandsNamespace::VELStrongModule>
CreateAndInitDemoScriptStrongCommands();

namespace Dorv::Demo {

// The module's registration callback: each command, then its options constructor.
void RegisterDemoCommands(VELCommandsNamespace::VELStrongModule& module);

} // namespace Dorv::Demo
