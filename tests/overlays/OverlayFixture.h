// The overlay tests' fixture: an empty, journalled database and the tests' fake view.
#pragma once

#include "host/hoops/HC.h"
#include "host/hoops/View3DHoops.h"
#include "platform/hoops/Database.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FakeView.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dorv::test {

// Where the tests write their files; removed after each test.
inline std::filesystem::path TestFolder() {
    return std::filesystem::temp_directory_path() / ("overlay_tests_" + std::to_string(::getpid()));
}

// Runs the command, which must throw a std::exception saying `message` and report no success.
template <class Command> void ExpectRefusal(Command& command, const char* message) {
    try {
        command.RunImpl();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
    EXPECT_FALSE(command.GetSuccess());
}

// A view object of another kind, to hold a name an overlay would use.
class ForeignObject final : public DorvCore::AViewObject {
public:
    bool DoRender() override { return true; }
    void DoClear() override {}
    void DoDisplay() override {}
};

// Each test starts from an empty, journalled database (SceneFixture.h) and the fake view.
class OverlayTest : public dorv::test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        db().GetJournal().Enable(true);
        view = std::make_unique<FakeView>();
        ClearJournal();
    }
    void TearDown() override {
        view.reset();
        std::error_code ignored;
        std::filesystem::remove_all(TestFolder(), ignored);
        SceneFixture::TearDown();
    }
    static const std::deque<std::string>& Journal() { return db().GetJournal().Lines(); }
    static void ClearJournal() { db().GetJournal().Clear(); }
    static bool Journalled(const std::string& line) {
        const auto& lines = Journal();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Journal lines that are not key checks.
    static std::vector<std::string> CallsBesidesKeyChecks() {
        std::vector<std::string> calls;
        for (const std::string& line : Journal())
            if (line.rfind("HC_Show_Key_Status", 0) != 0)
                calls.push_back(line);
        return calls;
    }
    static dorv::scenedb::Segment* Path(const std::string& path) {
        auto segment = db().Resolve(path, false);
        return segment ? segment.Value() : nullptr;
    }
    // The segment a path names; the test stops with the reason when there is none.
    static dorv::scenedb::Segment& SegmentAt(const std::string& path) {
        auto segment = db().Resolve(path, false);
        if (!segment)
            throw std::runtime_error(segment.GetError().Reason());
        return *segment.Value();
    }
    template <class T> static std::vector<const T*> ItemsOf(const dorv::scenedb::Segment& segment) {
        std::vector<const T*> found;
        for (const auto& item : segment.items)
            if (const T* geometry = std::get_if<T>(&item.geometry))
                found.push_back(geometry);
        return found;
    }

    std::unique_ptr<FakeView> view;
};

// A 24-bit BMP of one colour, written to the test's temporary folder.
inline void WriteBmpAt(const std::filesystem::path& path, int width, int height,
                       std::uint32_t rgb = 0x3366CC) {
    std::filesystem::create_directories(path.parent_path());
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    BmpFields file;
    file.width = width;
    file.height = height;
    file.sizeImage = static_cast<std::uint32_t>(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) // little-endian: blue, green, red
            file.pixels.insert(file.pixels.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8),
                                                   std::uint8_t(rgb >> 16)});
        file.pixels.resize(file.pixels.size() + std::size_t(rowBytes - width * 3), 0);
    }
    const std::vector<std::uint8_t> bytes = file.bytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::string WriteBmp(const std::string& name, int width, int height,
                            std::uint32_t rgb = 0x3366CC) {
    const std::filesystem::path path = TestFolder() / name;
    WriteBmpAt(path, width, height, rgb);
    return path.string();
}

inline std::wstring Wide(const std::string& narrow) {
    return std::wstring(narrow.begin(), narrow.end());
}

} // namespace dorv::test

#include "platform/core/HostApplication.h"

namespace dorv::test {

// The fake view as the current view of a fresh host session, which owns it.
class SessionTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        session = &DorvCore::HostApplication::Instance().OpenSession();
        fake = view.get();
        session->AddView(std::move(view));
    }
    void TearDown() override {
        DorvCore::HostApplication::Instance().CloseSession();
        OverlayTest::TearDown();
    }

    DorvCore::HostSession* session = nullptr;
    FakeView* fake = nullptr;
};

} // namespace dorv::test
