#pragma once

#include "host/core/SessionMgr.h"
#include "platform/core/HostMenu.h"
#include "platform/core/HostSession.h"

#include <memory>

namespace DorvCore {

class HostShell final : public Shell {
public:
    Oskaran::AScriptEngine* GetScriptEngine() override { return m_engine; }
    void SetScriptEngine(Oskaran::AScriptEngine* engine) { m_engine = engine; }

private:
    Oskaran::AScriptEngine* m_engine = nullptr;
};

// The host application behind SessionMgr::Instance(): one shell, at most one session and
// optionally a menu.
class HostApplication final : public SessionMgr {
public:
    static HostApplication& Instance();

    ASession* GetCurrentSession() override { return m_session.get(); }
    Shell& GetShell() override { return m_shell; }
    AMenuTemplate* MenuTemplate() override { return m_menu.get(); }

    HostShell& ShellImpl() { return m_shell; }
    HostSession* Session() { return m_session.get(); }
    HostMenu* Menu() { return m_menu.get(); }

    // Opens a fresh session, closing the one before.
    HostSession& OpenSession();
    void CloseSession() { m_session.reset(); }
    // A host without a menu gives plug-ins no template.
    void SetMenuEnabled(bool enabled);

    // Drops sessions, menu and engine: call before unloading plug-ins whose objects they hold.
    void Shutdown();

private:
    HostApplication();

    HostShell m_shell;
    std::unique_ptr<HostSession> m_session;
    std::unique_ptr<HostMenu> m_menu;
};

} // namespace DorvCore
