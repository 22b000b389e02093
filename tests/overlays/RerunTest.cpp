// The same overlay command object run again reports the new run: one that throws after a
// success is false.
#include "overlays/SetOutput3D.h"
#include "overlays/SetPicture2D.h"
#include "tests/overlays/OverlayFixture.h"

#include <stdexcept>

namespace {

using RerunTest = dorv::test::SessionTest;

// Runs the command with the fake view current, then with none.
template <class Command>
void SucceedThenThrow(Command& command, DorvCore::HostSession& session, DorvCore::IView3D* view) {
    session.SetCurrentView(view);
    command.RunImpl();
    ASSERT_TRUE(command.GetSuccess());
    session.SetCurrentView(nullptr);
    EXPECT_THROW(command.RunImpl(), std::runtime_error);
    EXPECT_FALSE(command.GetSuccess());
}

TEST_F(RerunTest, ARunThatThrowsAfterASuccessReportsFalse) {
    Dorv::Demo::SetOutput3D output;
    output.SetOn(true);
    SucceedThenThrow(output, *session, fake);
    Dorv::Demo::SetPicture2D picture;
    picture.SetName(L"p");
    picture.SetOn(true);
    picture.SetBmpFile(dorv::test::Wide(dorv::test::WriteBmp("p.bmp", 4, 4)));
    SucceedThenThrow(picture, *session, fake);
}

} // namespace
