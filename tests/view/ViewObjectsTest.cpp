/*
 * Checks when a view builds, refreshes, rebuilds and destroys the objects held in its container. A
 * recording object appends a word to a shared string from each hook, so the order of calls can be
 * compared as plain text. Adding an object or updating the view leads to those hooks, and the
 * built and visible states decide which of them run. Tests empty the string between steps where
 * earlier calls should not count.
 */
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace dorv;

namespace {

// A view object that writes down what the view asks of it.
class Recorder final : public DorvCore::AViewObject {
public:
    // The log is borrowed and must outlive the object, as the destructor may still write to it.
    // With builds false, DoRender reports failure.
    Recorder(std::string* log, bool builds = true, bool* destroyed = nullptr,
             Dorv::HOOPS::View3DHoops* view = nullptr)
        : m_log(log), m_builds(builds), m_destroyed(destroyed), m_view(view) {}
    ~Recorder() override {
        if (m_destroyed)
            *m_destroyed = true;
        if (m_view) // the view is still whole while its objects go
            *m_log += scenedb::Database::Instance().IsValid(m_view->GetPictureKey()) ? "gone;"
                                                                                     : "orphan;";
    }
    bool DoRender() override {
        *m_log += "render;";
        return m_builds;
    }
    // Resets the built flag here, so the next Update finds the object unbuilt and calls DoRender
    // again.
    void DoClear() override {
        *m_log += "clear;";
        m_isBuilt = false;
    }
    void DoDisplay() override { *m_log += "display;"; }

private:
    std::string* m_log;
    bool m_builds;
    bool* m_destroyed;
    Dorv::HOOPS::View3DHoops* m_view;
};

// Nothing is rendered to pixels here, so a tiny view is enough.
class ViewObjectsTest : public test::SceneTest {
protected:
    view::HostView3D view{view::ViewOptions{64, 48}};
    DorvCore::ViewObjectContainer& Objects() { return *view.GetViewObjects(); }
};

TEST_F(ViewObjectsTest, BuiltWhileNotBuiltAndRefreshedWhenAddedAndOnEveryUpdate) {
    std::string log;
    auto* object = new Recorder(&log);
    Objects().AddViewObject("one", object);
    EXPECT_EQ(log, "render;display;");
    EXPECT_TRUE(object->IsBuilt());
    log.clear();
    view.Update();
    view.Update();
    EXPECT_EQ(log, "display;display;");

    log.clear();
    object->Clear();
    EXPECT_EQ(log, "clear;");
    view.Update();
    EXPECT_EQ(log, "clear;render;display;");

    // Render and Display both build first when needed.
    log.clear();
    // Display finds the object unbuilt and gives "render;display;". Render then finds it built and
    // adds just "display;".
    object->Clear();
    object->Display();
    object->Render();
    EXPECT_EQ(log, "clear;render;display;display;");
}

TEST_F(ViewObjectsTest, AFailedBuildIsTriedAgainOnTheNextUpdate) {
    std::string log;
    Objects().AddViewObject("fails", new Recorder(&log, false));
    view.Update();
    // The first pair comes from AddViewObject, the second from Update. A failed build does not
    // hold back the display call.
    EXPECT_EQ(log, "render;display;render;display;");
}

TEST_F(ViewObjectsTest, HiddenObjectsAreRefreshedButNotRebuilt) {
    std::string log;
    auto* object = new Recorder(&log);
    Objects().AddViewObject("note", object);
    object->SetVisible(false);
    object->Clear();
    log.clear();
    view.Update();
    EXPECT_EQ(log, "") << "hidden and cleared: stays away";
    // The log is not emptied before the next check, so the expected text covers SetVisible and
    // Update together.
    object->SetVisible(true);
    view.Update();
    EXPECT_EQ(log, "render;display;");
    object->SetVisible(false);
    log.clear();
    view.Update();
    EXPECT_EQ(log, "display;") << "hidden but built: refreshed";
}

TEST_F(ViewObjectsTest, ANameHoldsOneObjectAndTheContainerOwnsIt) {
    std::string log;
    bool firstGone = false, secondGone = false;
    auto* first = new Recorder(&log, true, &firstGone);
    Objects().AddViewObject("same", first);
    // Replacing a name destroys its old object, so the same pointer must be recognised first or
    // the container would keep a dead one.
    Objects().AddViewObject("same", first); // again: kept, not destroyed
    EXPECT_FALSE(firstGone);
    EXPECT_EQ(Objects().FindViewObject("same"), first);

    auto* second = new Recorder(&log, true, &secondGone);
    Objects().AddViewObject("same", second);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(Objects().FindViewObject("same"), second);
    EXPECT_EQ(Objects().FindViewObject("other"), nullptr);

    Objects().AddViewObject("null", nullptr);
    EXPECT_EQ(Objects().FindViewObject("null"), nullptr);
    // "TextNote" is there without the test adding it, and the null object left no name behind.
    EXPECT_EQ(view.Objects().Names(), (std::vector<std::string>{"TextNote", "same"}));
}

using ViewObjectsLifetime = test::SceneTest;

TEST_F(ViewObjectsLifetime, ObjectsGoWhileThePictureIsStillThere) {
    std::string log;
    {
        // The view lives in an inner block, so its destruction happens before the log is read.
        view::HostView3D view;
        view.GetViewObjects()->AddViewObject("a", new Recorder(&log, true, nullptr, &view));
        log.clear();
    }
    EXPECT_EQ(log, "gone;");
}

} // namespace
