/*
 * Keeps the process-wide host object, created on first use, and replaces or drops its session and
 * menu on request.
 */
#include "platform/core/HostApplication.h"

namespace DorvCore {

SessionMgr& SessionMgr::Instance() {
    return HostApplication::Instance();
}

HostApplication& HostApplication::Instance() {
    static HostApplication application;
    return application;
}

HostApplication::HostApplication() : m_menu(std::make_unique<HostMenu>()) {}

HostSession& HostApplication::OpenSession() {
    // Destroys the old session before building the new one, so the two never overlap.
    m_session.reset();
    m_session = std::make_unique<HostSession>();
    return *m_session;
}

void HostApplication::SetMenuEnabled(bool enabled) {
    if (!enabled)
        m_menu.reset();
    else if (!m_menu)
        m_menu = std::make_unique<HostMenu>();
}

void HostApplication::Shutdown() {
    m_session.reset();
    // Leaves an empty menu, even if the menu was disabled.
    m_menu = std::make_unique<HostMenu>();
    m_shell.SetScriptEngine(nullptr);
}

} // namespace DorvCore
