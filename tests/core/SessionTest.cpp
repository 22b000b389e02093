#include "host/core/IView3D.h"
#include "host/core/Menu.h"
#include "host/core/SessionMgr.h"
#include "platform/core/HostApplication.h"

#include <gtest/gtest.h>

using namespace DorvCore;

namespace {

// Sets the caller's flag when destroyed, which shows that the session really deletes a view and
// does not merely forget it. The flag must outlive the view.
struct NamedView : IView3D {
    explicit NamedView(bool* flag) : destroyed(flag) {}
    ~NamedView() override { *destroyed = true; }
    std::string GetViewName() const override { return "test"; }
    bool* destroyed;
};

struct CountingAction : IMenuAction {
    int* runs;
    explicit CountingAction(int* r) : runs(r) {}
    bool Execute(void*) override {
        ++*runs;
        return true;
    }
};

} // namespace

TEST(HostApplication, SessionMgrInstanceIsTheHostAndSessionsOpenAndClose) {
    HostApplication& host = HostApplication::Instance();
    EXPECT_EQ(&SessionMgr::Instance(), &host);
    // Another test may have left a session open, and with none open the call must work too.
    host.CloseSession();
    EXPECT_EQ(SessionMgr::Instance().GetCurrentSession(), nullptr);
    HostSession& session = host.OpenSession();
    EXPECT_EQ(SessionMgr::Instance().GetCurrentSession(), &session);
    host.CloseSession();
    EXPECT_EQ(SessionMgr::Instance().GetCurrentSession(), nullptr);
}

TEST(HostSession, OwnsItsViewsAndMovesTheCurrentOneWhenItGoes) {
    HostSession session;
    bool firstGone = false, secondGone = false;
    IView3D* first = session.AddView(std::make_unique<NamedView>(&firstGone));
    IView3D* second = session.AddView(std::make_unique<NamedView>(&secondGone));
    EXPECT_EQ(session.GetCurrentView(), second);

    // Removal deletes the view, so `second` dangles from here on; the remaining view becomes
    // current.
    session.RemoveView(second);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(session.GetCurrentView(), first);
    session.RemoveView(first);
    EXPECT_EQ(session.GetCurrentView(), nullptr);
}

TEST(HostMenu, InvokesItemsByLabelAndCanBeSwitchedOff) {
    HostApplication& host = HostApplication::Instance();
    host.SetMenuEnabled(true);
    int runs = 0;
    auto* item = new MenuItem(L"&Count", new CountingAction(&runs), TreeBuilder::ItemCommand);
    host.MenuTemplate()->AddMenuItem(item);

    // The label is matched as registered, ampersand included.
    EXPECT_TRUE(host.Menu()->Invoke(L"&Count"));
    EXPECT_TRUE(host.Menu()->Invoke(L"&Count"));
    EXPECT_FALSE(host.Menu()->Invoke(L"&Nothing"));
    EXPECT_EQ(runs, 2);

    // Switched off, the menu is null rather than empty, so callers must check for it.
    host.SetMenuEnabled(false);
    EXPECT_EQ(SessionMgr::Instance().MenuTemplate(), nullptr);
    host.SetMenuEnabled(true);
    EXPECT_NE(SessionMgr::Instance().MenuTemplate(), nullptr);
}
