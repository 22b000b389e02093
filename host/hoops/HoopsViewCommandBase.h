#pragma once

#include "host/framework/CommandBase.h"

#define DORV_HOOPS_COMMANDS_API __attribute__((visibility("default")))

namespace Dorv::HOOPS {

// Base of the script commands that work on a HOOPS view.
class DORV_HOOPS_COMMANDS_API HoopsViewCommandBase : public VELCommandsNamespace::CommandBase {
public:
    HoopsViewCommandBase();
    ~HoopsViewCommandBase() override;
};

} // namespace Dorv::HOOPS
