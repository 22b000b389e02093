#pragma once

#include <memory>

#include "host/framework/VELStrongModule.h"
#include "host/script/ServiceSetCollection.h"

namespace Oskaran {

// The host function that gives a module its services.
using ServiceSetFn = VELServiceSetCollection& (*)();

// The host's script engine as plug-ins see it.
class AScriptEngine {
public:
    AScriptEngine() = default;
    AScriptEngine(const AScriptEngine&) = delete;
    AScriptEngine& operator=(const AScriptEngine&) = delete;
    virtual ~AScriptEngine() = default;

    // Makes the module's commands callable from scripts; true when registered.
    virtual bool RegisterScriptModule(std::shared_ptr<VELCommandsNamespace::VELStrongModule> module,
                                      ServiceSetFn services) = 0;
};

} // namespace Oskaran
