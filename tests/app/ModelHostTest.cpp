// The user's own model files through plugin-host, as a user meets them: files a model refers
// to, limits, interrupts and the messages that say what went wrong.
#include "platform/codec/PngEncoder.h"
#include "platform/codec/PngFile.h"
#include "tests/app/HostProcess.h"
#include "tests/model/ModelFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using dorv::test::host;
using dorv::test::HostResult;
using testing::HasSubstr;
using testing::Not;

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

namespace {

// plugin-host started in a process group of its own, as a terminal's foreground job is, its
// standard output and error in a file.
class RunningHost {
public:
    RunningHost(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = open("/dev/null", O_RDONLY);
            dup2(out, 1);
            dup2(out, 2);
            dup2(in, 0);
            std::vector<char*> argv{const_cast<char*>(PLUGIN_HOST)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(PLUGIN_HOST, argv.data());
            _exit(127);
        }
        setpgid(m_pid, m_pid);
    }
    ~RunningHost() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    RunningHost(const RunningHost&) = delete;
    RunningHost& operator=(const RunningHost&) = delete;

    pid_t Pid() const { return m_pid; }
    // The importing child once it runs, or 0 after 10 s.
    pid_t Importer() const {
        for (int i = 0; i < 1000; ++i) {
            std::ifstream children("/proc/" + std::to_string(m_pid) + "/task/" +
                                   std::to_string(m_pid) + "/children");
            pid_t child = 0;
            if (children >> child && child > 0)
                return child;
            usleep(10'000);
        }
        return 0;
    }
    // Waits for the host to end (at most seconds); its exit status, or -1.
    int Wait(double seconds) {
        for (int i = 0; i < int(seconds * 100); ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10'000);
        }
        return -1;
    }

private:
    pid_t m_pid = 0;
};

// Gone, or a zombie waiting for its reaper.
bool Dead(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text, line;
    while (std::getline(in, line))
        text += line + "\n";
    return text;
}

// A cut copy of one of the library's test models sends its PLY reader round for ever.
std::string EndlessPly(const std::filesystem::path& folder) {
    std::ifstream in("/usr/share/assimp/models/PLY/cube_uv.ply", std::ios::binary);
    std::string head(150, '\0');
    in.read(head.data(), 150);
    dorv::test::WriteText(folder / "endless.ply", head);
    return (folder / "endless.ply").string();
}

TEST_F(ModelHost, TheImportingProcessDiesWithTheHost) {
    const std::string endless = EndlessPly(m_folder);
    for (int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        RunningHost running({"--model", endless}, m_root / "out.txt");
        const pid_t importer = running.Importer();
        ASSERT_GT(importer, 0);
        kill(running.Pid(), signal);
        running.Wait(5);
        bool dead = false;
        for (int i = 0; i < 200 && !dead; ++i, usleep(10'000))
            dead = Dead(importer);
        EXPECT_TRUE(dead) << "model-import " << importer << " outlived plugin-host";
        if (!dead)
            kill(importer, SIGKILL);
    }
}

TEST_F(ModelHost, CtrlCDuringAnImportEndsItAtOnceAsInterrupted) {
    const std::string endless = EndlessPly(m_folder);
    struct Case {
        std::vector<std::string> arguments;
        bool group; // Ctrl-C at a terminal: the whole foreground group, host and importer
        const char* message;
    } cases[] = {
        {{"--model", endless}, true, "plugin-host: --model '"},
        {{"--model", endless}, false, "plugin-host: --model '"},
        {{"-e", "Host.loadModel('" + endless + "')"}, true, "plugin-host: <-e>:1:6: "},
        {{"-e", "Host.loadModel('" + endless + "')"}, false, "plugin-host: <-e>:1:6: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + (c.group ? " (group)" : ""));
        RunningHost running(c.arguments, m_root / "out.txt");
        ASSERT_GT(running.Importer(), 0);
        const auto start = std::chrono::steady_clock::now();
        kill(c.group ? -running.Pid() : running.Pid(), SIGINT);
        EXPECT_EQ(running.Wait(10), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        const std::string out = ReadAll(m_root / "out.txt");
        EXPECT_THAT(out, HasSubstr(c.message));
        EXPECT_THAT(out, HasSubstr("interrupted\n"));
        EXPECT_THAT(out, Not(HasSubstr("crashed")));
    }
}

} // namespace

namespace {

TEST_F(ModelHost, AModelsFacesPointsLinesAndWhatItLeftOutAsAUserSeesThem) {
    dorv::test::WriteText(In("cube.obj"), dorv::test::kCubeObj);
    const std::string list = " -e 'print(Host.entities().map((e) => e.name + \" \" + e.renderId)"
                             ".join(\"; \"))'";
    // Six faces of one group, each textured on its own; one face at 180 degrees.
    const HostResult faces =
        host("--model '" + In("cube.obj") + "'" + list + " -e 'Demo.CreateTexture(\"t\", \"" +
             std::string(APP_TESTS_DIR) +
             "/../../examples/textures.png\"); print(Demo.ApplyTexture([4, 2], \"t\"))'");
    EXPECT_EQ(faces.status, 0) << faces.out;
    EXPECT_THAT(faces.out, HasSubstr("cube.obj/cube/face 1 4,1; cube.obj/cube/face 2 4,2; "));
    EXPECT_THAT(faces.out, HasSubstr("cube.obj/cube/face 6 4,6\ntrue\n"));
    const HostResult one = host("--crease-angle 180 --model '" + In("cube.obj") + "'" + list);
    EXPECT_EQ(one.out, "cube.obj/cube/face 1 4,1\n");
    EXPECT_EQ(host("--crease-angle 181").status, 2);

    // Points and lines are entities; a triangle with an infinite point is left out and said so.
    const std::string cloud = dorv::test::WritePointCloudPly(m_folder).string();
    const std::string lines = dorv::test::WriteLinesObj(m_folder).string();
    dorv::test::WriteText(In("bad.obj"), "v 1e39 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                         "f 1 2 3\nf 2 4 3\n");
    const HostResult mixed = host("--model '" + cloud + "' --model '" + lines + "' --model '" +
                                  In("bad.obj") + "'" + list);
    EXPECT_EQ(mixed.status, 0) << mixed.out;
    EXPECT_THAT(mixed.out, HasSubstr("--model '" + In("bad.obj") +
                                     "': left out 1 triangles, lines or points whose points are "
                                     "not finite numbers\n"));
    EXPECT_THAT(mixed.out,
                HasSubstr("cloud.ply/points 4,1; lines.obj/outline/lines 5,1; "
                          "lines.obj/diagonals/lines 5,2; bad.obj/defaultobject/face 1 6,1\n"));

    // An image outside the model's folder: a warning, and the model loads.
    std::filesystem::create_directories(m_folder / "inner");
    dorv::test::WriteText(m_folder / "inner" / "quad.gltf",
                          dorv::test::TexturedQuadGltf("../../secret.png"));
    const HostResult image =
        host("--model '" + (m_folder / "inner" / "quad.gltf").string() + "'" + list);
    EXPECT_EQ(image.status, 0) << image.out;
    EXPECT_THAT(image.out, HasSubstr("refers to '../../secret.png', outside its folder (refused)\n"
                                     "quad.gltf/meshes[0]/face 1 4,1\n"));
}

TEST_F(ModelHost, ALinkOutOfTheFolderIsRefusedInOneWordingWhetherOrNotItsTargetExists) {
    // A link to a missing file outside was "which does not exist", one to a file there
    // "outside its folder": the message told which files exist outside.
    dorv::test::WriteText(m_root / "secret.bin", std::string(36, 'A'));
    for (const char* target : {"../secret.bin", "../nothing.bin"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(In("link.bin"));
        std::filesystem::create_symlink(target, In("link.bin"));
        dorv::test::WriteText(
            In("car.gltf"),
            R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
          "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
          "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                         "min": [0, 0, 0], "max": [1, 1, 1]}],
          "bufferViews": [{"buffer": 0, "byteLength": 36}],
          "buffers": [{"byteLength": 36, "uri": "link.bin"}]})");
        const HostResult line = host("--model '" + In("car.gltf") + "' --dump-scene");
        EXPECT_EQ(line.status, 1);
        EXPECT_EQ(line.out, "plugin-host: --model '" + In("car.gltf") +
                                "': refers to 'link.bin', outside its folder (refused)\n");
    }
}

TEST_F(ModelHost, ImagesTheDecoderMisreadShowTheirColoursOrAreLeftOut) {
    const auto quad = [&](const std::string& image) {
        dorv::test::WriteText(In("quad.gltf"),
                              dorv::test::TexturedQuadGltf("data:application/octet-stream;base64," +
                                                           dorv::test::Base64(image)));
        return In("quad.gltf");
    };
    // Red beside blue at 16 bits a channel: drawn yellow and black, from bytes past the
    // decoder's pixels.
    std::string ppm = "P6\n2 1\n65535\n";
    for (unsigned char byte : {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF})
        ppm += char(byte);
    const std::string png = (m_root / "quad.png").string();
    const HostResult drawn = host("--model '" + quad(ppm) + "' --size 160x120 --png '" + png + "'");
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    const auto picture = dorv::codec::ReadPng(png, dorv::codec::Channels::Rgb);
    ASSERT_TRUE(picture) << picture.GetError().Reason();
    int red = 0, blue = 0, yellow = 0;
    for (std::size_t i = 0; i + 2 < picture->pixels.size(); i += 3) {
        const int r = picture->pixels[i], g = picture->pixels[i + 1], b = picture->pixels[i + 2];
        red += r > 100 && g < 40 && b < 40;
        blue += b > 100 && r < 40 && g < 40;
        yellow += r > 100 && g > 100 && b < 40;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    EXPECT_EQ(yellow, 0);

    // A JPEG Huffman table of 300 codes, written past the decoder's tables of 256: the image
    // is left out and said so, the quad loads in its plain colour.
    std::string jpeg = "\xFF\xD8\xFF\xC4";
    jpeg += char(0x01), jpeg += char(0x3D), jpeg += char(0x00);
    jpeg += std::string(14, '\0') + char(45) + char(255) + std::string(300, '\x01') + "\xFF\xD9";
    const HostResult left = host("--model '" + quad(jpeg) + "' -e 'print(Host.entities().length)'");
    EXPECT_EQ(left.status, 0) << left.out;
    EXPECT_EQ(left.out, "--model '" + In("quad.gltf") +
                            "': refers to 'image 1', which is not an image it can read (a "
                            "Huffman table of more than 256 codes)\n1\n");
}

TEST_F(ModelHost, AModelWhoseImagesHoldMoreThanTheHostTakesLoadsWithoutTheLastOne) {
    // Nine quads, each with an image of 4096 x 4096 (64 MB of RGBA), each within the importing
    // process's limits: the host refused the whole model ("images larger than it may").
    const std::vector<std::uint8_t> grey(std::size_t(4096) * 4096 * 3, 128);
    const auto encoded =
        dorv::codec::EncodePng({grey.data(), 4096, 4096, dorv::codec::Channels::Rgb, 4096 * 3}, {});
    ASSERT_TRUE(encoded);
    const std::string uri = "data:image/png;base64," +
                            dorv::test::Base64(std::string(encoded->begin(), encoded->end()));
    const std::string quad = dorv::test::TexturedQuadGltf(uri);
    // The quad's one image, mesh, node and material, nine times over.
    std::string nodes, meshes, materials, textures, images;
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i), comma = i ? ", " : "";
        nodes += comma + R"({"mesh": )" + n + R"(, "translation": [)" + n + ", 0, 0]}";
        meshes += comma + R"({"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1},
                                            "indices": 2, "material": )" +
                  n + "}]}";
        materials +=
            comma + R"({"pbrMetallicRoughness": {"baseColorTexture": {"index": )" + n + "}}}";
        textures += comma + R"({"source": )" + n + "}";
        images += comma + R"({"uri": ")" + uri + R"("})";
    }
    const std::size_t accessors = quad.find(R"("accessors")");
    ASSERT_NE(accessors, std::string::npos);
    dorv::test::WriteText(
        In("nine.gltf"),
        R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1, 2, 3, 4, 5, 6, 7, 8]}],
          "nodes": [)" +
            nodes + R"(], "meshes": [)" + meshes + R"(], "materials": [)" + materials +
            R"(], "textures": [)" + textures + R"(], "images": [)" + images + "],\n" +
            quad.substr(accessors));
    const HostResult nine =
        host("--model '" + In("nine.gltf") + "' -e 'print(Host.entities().length)'");
    EXPECT_EQ(nine.status, 0) << nine.out;
    EXPECT_EQ(nine.out, "--model '" + In("nine.gltf") +
                            "': refers to 'image 9', left out: the images of a model hold at most "
                            "512 MB\n9\n");
}

TEST_F(ModelHost, AFileNestedDeeperThanTheLibraryFollowsSaysSo) {
    // A chain of 100,000 nodes: the library's recursion runs out of stack.
    std::string nodes;
    for (int i = 0; i < 100000; ++i)
        nodes += "{\"children\": [" + std::to_string(i + 1) + "]},";
    dorv::test::WriteText(In("deep.gltf"), R"({"asset": {"version": "2.0"}, "scene": 0,
      "scenes": [{"nodes": [0]}], "nodes": [)" +
                                               nodes + R"({}]})");
    const HostResult run = host("--model '" + In("deep.gltf") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("nests deeper than the import library can follow"));
    EXPECT_THAT(run.out, Not(HasSubstr("crashed")));
}

// A file's front faces the view's front camera, its right stays right and its top up, in a
// y-up format (OBJ) as in a z-up one (STL): once every loaded model showed its back, mirrored.
TEST_F(ModelHost, AFilesFrontRightAndTopAreTheViewsFrontRightAndTop) {
    // Three triangles: "front" nearer the file's front, "right" to its right, "top" above.
    dorv::test::WriteText(In("axes.obj"), "v 0 0 1\nv 0.1 0 1\nv 0 0.1 1\n"
                                          "v 1 0 0\nv 1 0.1 0\nv 1 0 0.1\n"
                                          "v 0 1 0\nv 0.1 1 0\nv 0 1 0.1\n"
                                          "g front\nf 1 2 3\ng right\nf 4 5 6\ng top\nf 7 8 9\n");
    // The same in z-up axes, whose front is at -y.
    dorv::test::WriteText(In("axes.stl"), "solid axes\n"
                                          "facet normal 0 0 0\nouter loop\nvertex 0 -1 0\n"
                                          "vertex 0.1 -1 0\nvertex 0 -1 0.1\nendloop\nendfacet\n"
                                          "facet normal 0 0 0\nouter loop\nvertex 1 0 0\n"
                                          "vertex 1 0 0.1\nvertex 1 0.1 0\nendloop\nendfacet\n"
                                          "facet normal 0 0 0\nouter loop\nvertex 0 0 1\n"
                                          "vertex 0.1 0 1\nvertex 0 0.1 1\nendloop\nendfacet\n"
                                          "endsolid axes\n");
    for (const char* file : {"axes.obj", "axes.stl"}) {
        SCOPED_TRACE(file);
        // The front camera looks from -z; right is +x and up is +y there.
        const HostResult run =
            host("--model '" + In(file) +
                 "' -e 'Host.view(\"front\"); const c = Host.camera();"
                 " print(\"camera \" + c.position[2] + \" \" + c.target[2]);"
                 " for (const e of Host.entities()) print(e.name.split(\"/\")[1] + \" \" +"
                 " Host.bounds(e.renderId).center.map(Math.round).join(\" \"))'");
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_THAT(run.out, HasSubstr("camera -"));
        // Nearest the camera, to the right, on top; nothing behind.
        EXPECT_THAT(run.out, testing::ContainsRegex(" 0 0 -1\n"));
        EXPECT_THAT(run.out, testing::ContainsRegex(" 1 0 0\n"));
        EXPECT_THAT(run.out, testing::ContainsRegex(" 0 1 0\n"));
        EXPECT_THAT(run.out, Not(HasSubstr(" 0 0 1\n")));
    }
}

} // namespace
