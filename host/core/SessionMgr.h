#pragma once

#include "host/core/Export.h"

namespace Oskaran {
class AScriptEngine;
}

namespace DorvCore {

class AMenuTemplate;
class ASession;

// The host's shell: owns nothing the plug-in sees but the script engine.
class DORV_HOST_API Shell {
public:
    virtual ~Shell();
    virtual Oskaran::AScriptEngine* GetScriptEngine() = 0;
};

// The host application as plug-ins reach it.
class DORV_HOST_API SessionMgr {
public:
    static SessionMgr& Instance();

    virtual ~SessionMgr();
    // Null when no session is open.
    virtual ASession* GetCurrentSession() = 0;
    virtual Shell& GetShell() = 0;
    // Null when the host has no menu.
    virtual AMenuTemplate* MenuTemplate() = 0;

protected:
    SessionMgr();
};

} // namespace DorvCore
