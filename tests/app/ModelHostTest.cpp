// The user's own model files through plugin-host, as a user meets them: files a model refers
// to, limits, interrupts and the messages that say what went wrong.
#include "tests/app/HostProcess.h"
#include "tests/model/ModelFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using dorv::test::host;
using dorv::test::HostResult;
using testing::HasSubstr;

namespace {

class ModelHost : public testing::Test {
protected:
    void SetUp() override {
        m_root = dorv::test::TestFolder("model-host");
        m_folder = m_root / "model";
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    std::string In(const char* name) const { return (m_folder / name).string(); }
    std::filesystem::path m_root, m_folder;
};

TEST_F(ModelHost, FilesOutsideTheModelsFolderAreRefusedAndAFifoDoesNotBlock) {
    // A glTF whose buffer is a file beside its folder: once its bytes became vertices.
    dorv::test::WriteText(m_root / "secret.bin", std::string(36, 'A'));
    dorv::test::WriteText(In("car.gltf"),
                          R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                     "min": [0, 0, 0], "max": [1, 1, 1]}],
      "bufferViews": [{"buffer": 0, "byteLength": 36}],
      "buffers": [{"byteLength": 36, "uri": "../secret.bin"}]})");
    const std::string refused =
        "'" + In("car.gltf") + "': refers to '../secret.bin', outside its folder (refused)";
    const HostResult line = host("--model '" + In("car.gltf") + "' --dump-scene");
    EXPECT_EQ(line.status, 1);
    EXPECT_EQ(line.out, "plugin-host: --model " + refused + "\n");
    const HostResult script = host("-e 'try { Host.loadModel(\"" + In("car.gltf") +
                                   "\") } catch (e) { print(e.message) }'");
    EXPECT_EQ(script.out, "Host.loadModel: " + refused + "\n");

    // A FIFO as material library blocked the library's reader until the time limit.
    ASSERT_EQ(mkfifo(In("pipe.mtl").c_str(), 0600), 0);
    dorv::test::WriteText(In("house.obj"), "mtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const HostResult fifo = host("--import-seconds 5 --model '" + In("house.obj") +
                                 "' -e 'print(Host.entities().length)'");
    EXPECT_EQ(fifo.status, 0) << fifo.out;
    EXPECT_EQ(fifo.out, "--model '" + In("house.obj") +
                            "': refers to 'pipe.mtl', a FIFO, not a regular file (refused)\n1\n");
}

} // namespace
