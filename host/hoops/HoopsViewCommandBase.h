#pragma once

#include "host/framework/CommandBase.h"

// Exported by the sibling plug-in's module (built with DORV_HOOPS_COMMANDS_BUILD).
#if defined(_WIN32)
#if defined(DORV_HOOPS_COMMANDS_BUILD)
#define DORV_HOOPS_COMMANDS_API __declspec(dllexport)
#else
#define DORV_HOOPS_COMMANDS_API __declspec(dllimport)
#endif
#else
#define DORV_HOOPS_COMMANDS_API __attribute__((visibility("default")))
#endif

namespace Dorv::HOOPS {

// Base of the script commands that work on a HOOPS view.
class DORV_HOOPS_COMMANDS_API HoopsViewCommandBase : public VELCommandsNamespace::CommandBase {
public:
    HoopsViewCommandBase();
    ~HoopsViewCommandBase() override;
};

} // namespace Dorv::HOOPS
