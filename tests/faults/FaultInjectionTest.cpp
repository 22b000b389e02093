// Allocation failure at every point of a bitmap read, a CreateTexture run and a setPicture2D
// run: for each n the n-th allocation of the stand-ins (local blocks, DIB sections, file
// mappings and views, the scene database's segments, images and geometry) fails. Every run
// ends in a refusal or an error, releases what it took and leaves no segment open.
#include "images/BitmapReader.h"
#include "overlays/SetOutput3D.h"
#include "overlays/SetPicture2D.h"
#include "platform/faultpoint/FaultPoint.h"
#include "platform/framework/CommandCall.h"
#include "tests/images/LeakCheck.h"
#include "tests/overlays/OverlayFixture.h"
#include "textures/CreateTexture.h"

#include "host/win32/LocalMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using dorv::scenedb::Image;

// Counts the allocations asked for and refuses the one numbered `failAt`.
struct Injector {
    static inline int count = 0;
    static inline int failAt = 0;
    static inline std::string failed;
    static bool Hook(const char* what) {
        if (++count != failAt)
            return true;
        failed = what;
        return false;
    }
};

// What a run reports: whether it succeeded, and, when it did, whether what it made is whole.
struct Outcome {
    bool succeeded = false;
    bool complete = true;
};

class FaultInjection : public dorv::test::SessionTest {
protected:
    // Runs `run` once for every allocation it makes, that allocation failing. A run that
    // meets no failure is the last. Each run has a segment of the caller's open, as the host
    // keeps its view's picture open while scripts run: a run closes only what it opened.
    // A failure ends in a refusal, a recorded error, or (where the command reports on for a
    // file it cannot read) a result without the failed part.
    void ForEveryAllocation(const std::function<Outcome(int)>& run) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            const HC_KEY caller = HC_Open_Segment("/caller");
            const auto live = dorv::test::liveObjects();
            const std::size_t open = db().OpenStack().size();
            const std::size_t recorded = printed.size();
            Injector::count = 0;
            Injector::failAt = n;
            Injector::failed.clear();
            dorv::faultpoint::SetHook(&Injector::Hook);
            const Outcome outcome = run(n);
            dorv::faultpoint::SetHook(nullptr);
            EXPECT_EQ(dorv::test::liveObjects(), live) << "after " << Injector::failed;
            EXPECT_EQ(db().OpenStack().size(), open) << "after " << Injector::failed;
            EXPECT_EQ(db().OpenStack().empty() ? 0 : db().OpenStack().back(), caller)
                << "after " << Injector::failed;
            HC_Close_Segment();
            if (Injector::failed.empty()) {
                EXPECT_TRUE(outcome.succeeded && outcome.complete) << "with no failure";
                EXPECT_GT(n, 1) << "the run allocated nothing";
                return;
            }
            const bool reported = !outcome.succeeded || printed.size() > recorded;
            EXPECT_TRUE(reported || !outcome.complete)
                << Injector::failed << " failed, yet the run succeeded whole";
            ASSERT_LT(n, 10000);
        }
    }

    // Runs a view command and refreshes the view's objects; false when either threw, which
    // must carry a message.
    bool RunAndRefresh(VELCommandsNamespace::CommandBase& command) {
        try {
            command.RunImpl();
            fake->objects.Update();
            return true;
        } catch (const std::exception& error) {
            EXPECT_FALSE(std::string(error.what()).empty());
            return false;
        }
    }
};

TEST_F(FaultInjection, BitmapRead) {
    const std::wstring file = dorv::test::Wide(dorv::test::WriteBmp("read.bmp", 5, 3));
    ForEveryAllocation([&](int) {
        Dorv::Demo::BitmapBits bits;
        if (!Dorv::Demo::ReadBitmapFile(file, bits))
            return Outcome{false};
        LocalFree(bits.pixels);
        return Outcome{true};
    });
}

TEST_F(FaultInjection, CreateTexture) {
    const std::string file = dorv::test::WriteBmp("texture.bmp", 6, 2);
    auto module = std::make_shared<VELCommandsNamespace::VELStrongModule>(
        "Test", L"test", "Test",
        [](VELCommandsNamespace::VELStrongModule& m) {
            m.Register(*Dorv::Demo::MakeCreateTexture(), &Dorv::Demo::MakeCreateTexture);
        },
        nullptr);
    module->Initialize();
    ForEveryAllocation([&](int n) {
        dorv::framework::CallArguments arguments;
        arguments.positional = {
            VELCommandsNamespace::WeakValue::FromString(L"t" + std::to_wstring(n)),
            VELCommandsNamespace::WeakValue::FromString(dorv::test::Wide(file))};
        try {
            const bool made =
                dorv::framework::CallCommand(*module, "CreateTexture", arguments).AsBool();
            // Whole: the texture is defined in /tmp and shows its image.
            const dorv::scenedb::Segment* tmp = Path("/tmp");
            const dorv::scenedb::Texture* texture =
                tmp ? dorv::scenedb::FindTexture(*tmp, "t" + std::to_string(n)) : nullptr;
            const bool whole = texture && dorv::scenedb::TextureImage(*tmp, *texture) &&
                               dorv::scenedb::TextureImage(*tmp, *texture)->width == 6;
            EXPECT_TRUE(!made || whole)
                << Injector::failed << " failed, yet CreateTexture said true";
            return Outcome{made, whole};
        } catch (const dorv::framework::CommandError& error) {
            EXPECT_FALSE(std::string(error.what()).empty());
            return Outcome{false};
        }
    });
}

TEST_F(FaultInjection, SetPicture2D) {
    const std::wstring file = dorv::test::Wide(dorv::test::WriteBmp("picture.bmp", 8, 4));
    ForEveryAllocation([&](int n) {
        Dorv::Demo::SetPicture2D command;
        command.SetName(L"p" + std::to_wstring(n));
        command.SetOn(true);
        command.SetBmpFile(file);
        if (!RunAndRefresh(command))
            return Outcome{false};
        // As for a file it cannot read, the command reports on with no image shown.
        const dorv::scenedb::Segment* objects = Path("/view/ViewObjects");
        const dorv::scenedb::Segment* segment =
            objects ? objects->FindChild("Picture2D_p" + std::to_string(n)) : nullptr;
        return Outcome{command.GetSuccess(), segment && ItemsOf<Image>(*segment).size() == 1};
    });
}

// The output overlay builds its segments as the picture does; each run starts without it.
TEST_F(FaultInjection, SetOutput3D) {
    ForEveryAllocation([&](int) {
        fake->objects.objects.clear();
        Dorv::Demo::SetOutput3D command;
        command.SetOn(true);
        if (!RunAndRefresh(command))
            return Outcome{false};
        return Outcome{command.GetSuccess(),
                       Path("/view/ViewObjects/Output3D/extra layer") != nullptr};
    });
}

} // namespace
