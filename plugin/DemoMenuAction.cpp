#include "plugin/DemoMenuAction.h"

#include "host/core/Session.h"
#include "host/core/SessionMgr.h"

namespace Dorv::Demo {

bool DemoMenuAction::Execute(void*) {
    DorvCore::ASession* session = DorvCore::SessionMgr::Instance().GetCurrentSession();
    // Without a session there is no output window to print to.
    if (session) {
        const DorvCore::MessageType type = DorvCore::MessageInfo;
        session->PrintMessage(m_text, type);
    }
    return true;
}

} // namespace Dorv::Demo
