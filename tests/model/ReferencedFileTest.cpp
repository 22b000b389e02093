// The files a model refers to: only regular files inside its folder (after links), one reason
// for everything outside whether it exists or not, FIFOs and folders refused before opening.
#include "platform/model/ReferencedFile.h"
#include "tests/model/ModelFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace dorv;
using testing::HasSubstr;

namespace {

class ReferencedFile : public testing::Test {
protected:
    void SetUp() override {
        m_root = test::TestFolder("refs");
        m_folder = m_root / "model";
        std::filesystem::create_directories(m_folder / "textures");
        test::WriteText(m_folder / "car.gltf", "{}");
        test::WriteText(m_folder / "textures" / "paint.png", "png");
        test::WriteText(m_root / "secret.txt", "outside");
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    std::filesystem::path m_root, m_folder;
};

TEST_F(ReferencedFile, OnlyRegularFilesInsideTheFolderOpen) {
    const auto in = [&](const char* name) { return (m_folder / name).string(); };
    std::filesystem::create_symlink("textures/paint.png", m_folder / "inside-link.png");
    std::filesystem::create_symlink(m_root / "secret.txt", m_folder / "outside-link.png");
    std::filesystem::create_symlink(m_root, m_folder / "up");
    ASSERT_EQ(mkfifo(in("pipe.mtl").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason; // empty: opens
    } cases[] = {
        {in("car.gltf"), ""},
        {in("textures/paint.png"), ""},
        {in("textures/../textures/paint.png"), ""},
        {in("inside-link.png"), ""},
        {in("../secret.txt"), "outside its folder (refused)"},
        {in("../missing.txt"), "outside its folder (refused)"},
        {in("textures/../../secret.txt"), "outside its folder (refused)"},
        {in("outside-link.png"), "outside its folder (refused)"},
        {in("up/secret.txt"), "outside its folder (refused)"},
        {"/etc/passwd", "outside its folder (refused)"},
        {in("missing.png"), "which does not exist"},
        {in("pipe.mtl"), "a FIFO, not a regular file (refused)"},
        {in("textures"), "a folder, not a file (refused)"},
    };
    model::ModelFolder folder(in("car.gltf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        const int fd = folder.Open(c.path, reason);
        if (fd >= 0)
            close(fd);
        EXPECT_EQ(fd >= 0, *c.reason == 0) << reason;
        EXPECT_EQ(folder.Allows(c.path), *c.reason == 0);
        if (*c.reason) {
            EXPECT_THAT(reason, HasSubstr(c.reason));
        }
    }
}

TEST_F(ReferencedFile, ThePlaceOutsideIsRefusedInOneWordingWhetherOrNotItExists) {
    model::ModelFolder folder((m_folder / "car.gltf").string());
    std::string existing, missing;
    EXPECT_LT(folder.Open((m_folder / "../secret.txt").string(), existing), 0);
    EXPECT_LT(folder.Open((m_folder / "../secret.txx").string(), missing), 0);
    EXPECT_EQ(existing, "refers to '../secret.txt', outside its folder (refused)");
    EXPECT_EQ(missing, "refers to '../secret.txx', outside its folder (refused)");
}

TEST_F(ReferencedFile, AModelGivenThroughALinkKeepsItsOwnFolder) {
    // The link's folder bounds the references; the model file itself opens wherever it is.
    std::filesystem::create_directories(m_root / "elsewhere");
    std::filesystem::create_symlink(m_folder / "car.gltf", m_root / "elsewhere" / "car.gltf");
    model::ModelFolder folder((m_root / "elsewhere" / "car.gltf").string());
    std::string reason;
    const int fd = folder.Open((m_root / "elsewhere" / "car.gltf").string(), reason);
    EXPECT_GE(fd, 0) << reason;
    if (fd >= 0)
        close(fd);
    EXPECT_FALSE(folder.Allows((m_root / "elsewhere" / "../secret.txt").string()));
}

} // namespace
