#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/framework/Export.h"
#include "host/framework/VELStrongModule.h"

namespace dorv::framework {

// A JSON Schema (2020-12) of every module: an object of modules, each an object of commands,
// each command an object schema of its named arguments. The x- keywords are annotations:
// x-kind ("command" or "options"), x-positional (argument names by position), x-position and
// x-direction of a property, x-returns (the return value's schema), x-fields (an options
// object's fields), x-error (why a command could not be made).
DORV_FRAMEWORK_API std::string FormatSchemaJson(
    const std::vector<std::shared_ptr<VELCommandsNamespace::VELStrongModule>>& modules);

} // namespace dorv::framework
