/*
 * Walks from the current session to its view and that view's objects, and throws unless each step
 * succeeds, so callers get three non-null pointers.
 */
#include "overlays/CurrentHoopsView.h"

#include "host/core/Session.h"
#include "host/core/SessionMgr.h"
#include "host/hoops/View3DHoops.h"

#include <stdexcept>

namespace Dorv::Demo {

CurrentHoopsView FindCurrentHoopsView() {
    CurrentHoopsView found;
    found.session = DorvCore::SessionMgr::Instance().GetCurrentSession();
    DorvCore::IView3D* view = found.session ? found.session->GetCurrentView() : nullptr;
    // Null for a missing view as well as for one of another kind, so one check covers both.
    found.view = dynamic_cast<Dorv::HOOPS::View3DHoops*>(view);
    if (!found.view)
        throw std::runtime_error("not a HOOPS view");
    found.objects = found.view->GetViewObjects();
    if (!found.objects)
        throw std::runtime_error("not a HOOPS view");
    return found;
}

} // namespace Dorv::Demo
