#pragma once

#include "host/framework/CommandOptionsConstructor.h"

#include <memory>

namespace Dorv::Demo {

// The options factory of a command: an options constructor around a fresh command from the
// command's module factory, which it keeps.
template <std::shared_ptr<VELCommandsNamespace::CommandBase> (*MakeTarget)()>
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeOptionsFor() {
    std::shared_ptr<VELCommandsNamespace::CommandBase> target = MakeTarget();
    std::shared_ptr<VELCommandsNamespace::CommandBase> options(
        new VELCommandsNamespace::CommandOptionsConstructor(target));
    return options;
}

} // namespace Dorv::Demo
