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
    // remove_all deletes a symbolic link itself and does not follow it, so a test's link back to
    // m_root cannot lead the removal in a circle.
    void TearDown() override { std::filesystem::remove_all(m_root); }
    std::filesystem::path m_root, m_folder;
};

TEST_F(ReferencedFile, OnlyRegularFilesInsideTheFolderOpen) {
    // Joining with / does not resolve dots, so "../secret.txt" reaches the folder's check as it is
    // written.
    const auto in = [&](const char* name) { return (m_folder / name).string(); };
    // A relative link target counts from the link's own folder, so this one ends at
    // model/textures/paint.png.
    std::filesystem::create_symlink("textures/paint.png", m_folder / "inside-link.png");
    std::filesystem::create_symlink(m_root / "secret.txt", m_folder / "outside-link.png");
    // Gives a path without ".." that still leaves the folder: up/secret.txt is m_root/secret.txt.
    std::filesystem::create_symlink(m_root, m_folder / "up");
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so an Open that
    // did not look at the file type first could hang the test.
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
    // The constructor takes the model file; the folder that bounds the references is the one
    // holding it.
    model::ModelFolder folder(in("car.gltf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<int> opened = folder.Open(c.path);
        // A successful Open hands over a file descriptor that the caller has to close.
        if (opened)
            close(opened.Value());
        EXPECT_EQ(opened.HasValue(), *c.reason == 0)
            << (opened ? std::string() : opened.GetError().Reason());
        // Allows must agree with Open in each row, so it also answers false for the missing file,
        // the FIFO and the folder.
        EXPECT_EQ(folder.Allows(c.path), *c.reason == 0);
        if (*c.reason) {
            EXPECT_THAT(opened.GetError().Reason(), HasSubstr(c.reason));
        }
    }
}

// Only a missing file inside the folder is of that kind: a path outside says nothing of
// whether it exists, in its kind no more than in its words.
TEST_F(ReferencedFile, OnlyAMissingFileInsideIsMissing) {
    model::ModelFolder folder((m_folder / "car.gltf").string());
    const struct {
        std::string path;
        bool missing;
    } cases[] = {{(m_folder / "missing.png").string(), true},
                 {(m_folder / "../missing.txt").string(), false},
                 {(m_folder / "../secret.txt").string(), false},
                 {(m_folder / "textures").string(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<int> opened = folder.Open(c.path);
        ASSERT_FALSE(opened);
        // The folder textures is refused too, but it exists, so its kind is not Missing.
        EXPECT_EQ(opened.GetError().Is(model::ReferenceFailure::Missing), c.missing);
    }
}

TEST_F(ReferencedFile, ThePlaceOutsideIsRefusedInOneWordingWhetherOrNotItExists) {
    model::ModelFolder folder((m_folder / "car.gltf").string());
    const Result<int> existing = folder.Open((m_folder / "../secret.txt").string());
    // Differs from the existing file in its last letter only, so the two reasons may differ only
    // in the quoted name. That name is relative to the model's folder although the whole path is
    // passed in.
    const Result<int> missing = folder.Open((m_folder / "../secret.txx").string());
    ASSERT_FALSE(existing);
    ASSERT_FALSE(missing);
    EXPECT_EQ(existing.GetError().Reason(),
              "refers to '../secret.txt', outside its folder (refused)");
    EXPECT_EQ(missing.GetError().Reason(),
              "refers to '../secret.txx', outside its folder (refused)");
}

TEST_F(ReferencedFile, AModelGivenThroughALinkKeepsItsOwnFolder) {
    // The link's folder bounds the references; the model file itself opens wherever it is.
    std::filesystem::create_directories(m_root / "elsewhere");
    std::filesystem::create_symlink(m_folder / "car.gltf", m_root / "elsewhere" / "car.gltf");
    model::ModelFolder folder((m_root / "elsewhere" / "car.gltf").string());
    // The link's target lies in m_folder, outside elsewhere. A reference through such a link is
    // refused, as outside-link.png is above, but the model's own path is exempt.
    const Result<int> opened = folder.Open((m_root / "elsewhere" / "car.gltf").string());
    EXPECT_TRUE(opened) << opened.GetError().Reason();
    if (opened)
        close(opened.Value());
    EXPECT_FALSE(folder.Allows((m_root / "elsewhere" / "../secret.txt").string()));
}

} // namespace
