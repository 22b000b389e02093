// Out-of-line members of the host's interfaces, so that each class has one home in the
// platform and its type information is shared by every module.
#include "host/core/IOutputListener.h"
#include "host/core/IView3D.h"
#include "host/core/Menu.h"
#include "host/core/PluginFactory.h"
#include "host/core/Session.h"
#include "host/core/SessionMgr.h"
#include "host/core/TextItem3D.h"
#include "host/core/ViewObjects.h"
#include "host/hoops/SegmentManager.h"
#include "host/hoops/View3DAdapterHoops.h"
#include "host/hoops/View3DHoops.h"
#include "platform/core/Diagnostics.h"

#include <atomic>

namespace {
// Atomic, so actions destroyed on different threads are all counted.
std::atomic<std::size_t> g_menuActionsDestroyed{0};
} // namespace

namespace dorv::core {
std::size_t MenuActionsDestroyed() {
    return g_menuActionsDestroyed;
}
} // namespace dorv::core

namespace DorvCore {

IOutputListener::IOutputListener() = default;
IOutputListener::~IOutputListener() = default;
void IOutputListener::ShowToolTip(const std::wstring&) {}

IMenuAction::~IMenuAction() {
    // Counts in the base destructor, which runs for every kind of action, including those defined
    // in plug-ins.
    ++g_menuActionsDestroyed;
}
AMenuTemplate::~AMenuTemplate() = default;

MenuItem::MenuItem(const std::wstring& label, IMenuAction* action,
                   TreeBuilder::TreeItemStyles style)
    : m_label(label), m_action(action), m_style(style) {}
MenuItem::~MenuItem() = default;
void MenuItem::SetTip(const std::wstring& tip) {
    m_tip = tip;
}

AScriptModulePluginFactory::AScriptModulePluginFactory() = default;
AScriptModulePluginFactory::~AScriptModulePluginFactory() = default;
int AScriptModulePluginFactory::QueryValue() {
    return 0;
}
void AScriptModulePluginFactory::DescribePlugin() {}
void AScriptModulePluginFactory::doPreLoad() {}
// With this empty list, PluginManager's dependency loop has nothing to load and goes on to the
// menu step.
std::vector<std::wstring> AScriptModulePluginFactory::GetDependencies() {
    return {};
}
void AScriptModulePluginFactory::AddMenuItems() {}

AViewObject::AViewObject() = default;
AViewObject::~AViewObject() = default;
// Records the flag only; nothing is built, drawn or cleared here, and Render and Display below do
// not read it before they call DoDisplay.
void AViewObject::SetVisible(bool const& on) {
    m_isShown = on;
}

// Builds once, then displays. A DoRender that returns false leaves m_isBuilt false, so the next
// Render or Display tries again; DoDisplay runs in both cases and has to cope with an object that
// is not built.
void AViewObject::Render() {
    if (!m_isBuilt)
        m_isBuilt = DoRender();
    DoDisplay();
}

// Either Display or Render may come first: the one that does builds the object, and the other then
// finds m_isBuilt set.
void AViewObject::Display() {
    if (!m_isBuilt)
        m_isBuilt = DoRender();
    DoDisplay();
}

// Does not touch m_isBuilt itself. If the flag is still true after DoClear, the next Render calls
// only DoDisplay and builds nothing.
void AViewObject::Clear() {
    DoClear();
}

ViewObjectContainer::~ViewObjectContainer() = default;
IViewObjectProvider::~IViewObjectProvider() = default;
ICustomPropertyProvider::~ICustomPropertyProvider() = default;

TextItem3D::TextItem3D(const std::wstring& name_, bool shown_, const std::wstring& text_, float x_,
                       float y_, float z_, TextDirection textDirection_, TextDirection upDirection_,
                       bool framed_, bool pointerLine_, float pointX_, float pointY_, float pointZ_,
                       const std::wstring& font_, const RGBAColor& textColor_,
                       const RGBAColor& frameColor_)
    : name(name_), shown(shown_), text(text_), x(x_), y(y_), z(z_), textDirection(textDirection_),
      upDirection(upDirection_), framed(framed_), pointerLine(pointerLine_), pointX(pointX_),
      pointY(pointY_), pointZ(pointZ_), font(font_), textColor(textColor_),
      frameColor(frameColor_) {}

IView3D::~IView3D() = default;
// A derived destructor runs before this one, so HostSession has already dropped its views when
// this is reached.
ASession::~ASession() = default;
Shell::~Shell() = default;
SessionMgr::SessionMgr() = default;
SessionMgr::~SessionMgr() = default;

} // namespace DorvCore

namespace Dorv::HOOPS {

SegmentManager::~SegmentManager() = default;
View3DAdapterHoops::~View3DAdapterHoops() = default;
View3DHoops::~View3DHoops() = default;

} // namespace Dorv::HOOPS
