// The view's host functions (Host.camera, Host.view, Host.fit, Host.pick, Host.bounds) and the
// camera options of the command line, through plugin-host as a user runs it.
#include "tests/app/HostProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using testing::HasSubstr;
using testing::Not;

using dorv::test::host;
using dorv::test::HostResult;

namespace {

// Runs plugin-host with scripts and options, then checks its exit status, its printed text and the
// PNG files it writes. The picture tests have two runs write to paths from Temp and compare the
// files through FileBytes, byte for byte; some then write over a file to compare another case. The
// tests of values let the script print a word before each value, by which HasSubstr or After finds
// it in the output. The files are removed at the end of a test, which a failed ASSERT does not
// reach.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    char buffer[65536];
    // The read that meets the end of the file fails but still counts its short block in gcount(),
    // so the second condition keeps that block: 70000 bytes come as 65536, then 4464, then a read
    // of 0 ends the loop. A file that does not open gives an empty string.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
        bytes.append(buffer, std::size_t(file.gcount()));
    return bytes;
}

// Named by the process too: other checkouts' runs of these tests share the folder.
std::string Temp(const std::string& name) {
    // The process id stays the same through a run, so asking twice for one name gives one path.
    return testing::TempDir() + "view-functions-" + std::to_string(getpid()) + "-" + name;
}

// The line of output that follows a marker, without it.
std::string After(const std::string& out, const std::string& marker) {
    const auto at = out.find(marker);
    if (at == std::string::npos)
        return {};
    const auto start = at + marker.size();
    // Without a newline after the marker, find gives npos and the count is still far past the end,
    // so substr takes the rest of the text.
    return out.substr(start, out.find('\n', start) - start);
}

// A camera a script sets and the one --camera sets from what Host.camera() then gave draw the
// same picture; so do Host.view and --view.
TEST(ViewFunctions, ACameraFromAScriptAndFromTheCommandLineDrawTheSamePicture) {
    const std::string scripted = Temp("scripted.png"), given = Temp("given.png");
    const HostResult set = host("-e 'Host.camera({position: [-3.5, 6, -7.25], target: [0.5, 0, 0],"
                                " up: [0.1, 1, 0], fieldHeight: 4.5});"
                                " print(\"camera \" + JSON.stringify(Host.camera()))' --png " +
                                scripted);
    ASSERT_EQ(set.status, 0) << set.out;
    const std::string json = After(set.out, "camera ");
    EXPECT_THAT(json, HasSubstr("\"position\":[-3.5,6,-7.25]"));
    // The script gives only the height; the width follows from the 800 x 600 view: 4.5 * 800 / 600
    // = 6.
    EXPECT_THAT(json, HasSubstr("\"fieldWidth\":6,\"fieldHeight\":4.5"));
    // The JSON holds double quotes only, so it can stand between single quotes as one argument.
    const HostResult again = host("-e '' --camera '" + json + "' --png " + given);
    ASSERT_EQ(again.status, 0) << again.out;
    // Two missing files would both read as empty and pass as equal, so one is first shown to hold
    // something.
    EXPECT_FALSE(FileBytes(scripted).empty());
    // EXPECT_TRUE on the comparison, as EXPECT_EQ would print the bytes of both pictures when they
    // differ.
    EXPECT_TRUE(FileBytes(scripted) == FileBytes(given));

    // A default camera draws another picture.
    ASSERT_EQ(host("-e '' --png " + given).status, 0);
    EXPECT_TRUE(FileBytes(scripted) != FileBytes(given));

    ASSERT_EQ(host("-e 'Host.view(\"top\")' --png " + scripted).status, 0);
    ASSERT_EQ(host("-e '' --view top --png " + given).status, 0);
    EXPECT_TRUE(FileBytes(scripted) == FileBytes(given));
    std::filesystem::remove(scripted);
    std::filesystem::remove(given);
}

// Edges on from a script and from the command line draw the same picture, another than none.
TEST(ViewFunctions, EdgesFromAScriptAndFromTheCommandLine) {
    const std::string scripted = Temp("edges-scripted.png"), given = Temp("edges-given.png");
    // The operands are evaluated from left to right, so the first call reads the state before the
    // second one turns the edges on.
    const HostResult set =
        host("-e 'print(\"was \" + Host.edges() + \", now \" + Host.edges(true))'"
             " --model " SOURCE_DIR "/examples/own-model/bracket.obj --png " +
             scripted);
    ASSERT_EQ(set.status, 0) << set.out;
    EXPECT_THAT(set.out, HasSubstr("was false, now true"));
    ASSERT_EQ(
        host("-e '' --edges --model " SOURCE_DIR "/examples/own-model/bracket.obj --png " + given)
            .status,
        0);
    EXPECT_TRUE(FileBytes(scripted) == FileBytes(given));
    // This run writes over the picture with edges. Its status is asserted because a failed run
    // could leave the old picture there to be compared.
    ASSERT_EQ(
        host("-e '' --model " SOURCE_DIR "/examples/own-model/bracket.obj --png " + given).status,
        0);
    EXPECT_TRUE(FileBytes(scripted) != FileBytes(given));
    std::filesystem::remove(scripted);
    std::filesystem::remove(given);
}

// The command line's camera comes after the scripts, which see the camera it replaces.
TEST(ViewFunctions, TheCommandLinesCameraComesAfterTheScripts) {
    const std::string picture = Temp("after.png"), expected = Temp("expected.png");
    // --camera stands before --view here, yet the picture must be the one of the front view with
    // its height then set to 3, as the expected script makes it.
    const HostResult run = host("-e 'Host.view(\"left\"); print(Host.camera().position[1])'"
                                " --camera '{\"fieldHeight\": 3}' --view front --png " +
                                picture);
    ASSERT_EQ(run.status, 0) << run.out;
    // The whole model's y runs from -0.76 to 1.15, so its middle is (-0.76 + 1.15) / 2 = 0.195.
    EXPECT_THAT(run.out, HasSubstr("0.195")); // the left view, at the model's middle height
    ASSERT_EQ(
        host("-e 'Host.view(\"front\"); Host.camera({fieldHeight: 3})' --png " + expected).status,
        0);
    EXPECT_TRUE(FileBytes(picture) == FileBytes(expected));
    std::filesystem::remove(picture);
    std::filesystem::remove(expected);
}

// The center is the middle of min and max: for y (-0.75 + 1.15) / 2 = 0.2, for z (-0.7 + 0.2) / 2
// = -0.25. Pixel rows count downwards, so row 330 meets the pyramid and row 2, near the top edge,
// meets nothing and gives null.
TEST(ViewFunctions, PickAndBoundsOfTheBuiltInModel) {
    const HostResult run =
        host("-e 'const b = Host.bounds([2, 1]); print(\"front \" + JSON.stringify(b));"
             " print(\"model \" + JSON.stringify(Host.bounds()));"
             " const hit = Host.pick(400, 330); print(\"hit \" + JSON.stringify(hit));"
             " print(\"sky \" + JSON.stringify(Host.pick(400, 2)));"
             " print(\"on it \" + (hit.point[1] >= b.min[1] && hit.point[1] <= b.max[1]))'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("front {\"min\":[-0.9,-0.75,-0.7],\"max\":[0.9,1.15,0.2],"
                                   "\"center\":[0,0.2,-0.25]}"));
    EXPECT_THAT(run.out, HasSubstr("model {\"min\":[-3.6,-0.76,-1.3],\"max\":[3.6,1.15,1.6]"));
    // The point's numbers are left open here; the script itself checks that its height lies within
    // the bounds of the entity [2, 1].
    EXPECT_THAT(run.out, HasSubstr("hit {\"name\":\"pyramid/front\",\"renderId\":[2,1],"
                                   "\"point\":["));
    EXPECT_THAT(run.out, HasSubstr("\"normal\":[0,0.42808637,-0.90373784]}"));
    EXPECT_THAT(run.out, HasSubstr("sky null"));
    EXPECT_THAT(run.out, HasSubstr("on it true"));
}

// A note's frame follows Host.camera at once: Host.boxes() gives it where the new camera shows
// it, as large as before.
TEST(ViewFunctions, NotesFollowHostCamera) {
    // Both boxes are read within one script, before and after the camera moves, so the second must
    // already be up to date without a new run. The size may differ by less than 1.5 each way,
    // while the left edge must move by more than 20.
    const HostResult run =
        host("-e 'Demo.SetNoteProperties(\"DejaVu Sans\", {hasFrame: true});"
             " Demo.ShowNote(\"n\", true, \"A note\", 2.4, 1.5, 0);"
             " const box = () => Host.boxes().find(b => b.name.endsWith(\"/n\"));"
             " const a = box(); Host.camera({position: [-9, 4, -5]}); const b = box();"
             " print(\"moved \" + (Math.abs(a.left - b.left) > 20));"
             " print(\"same size \" + (Math.abs((a.right - a.left) - (b.right - b.left)) < 1.5 &&"
             " Math.abs((a.bottom - a.top) - (b.bottom - b.top)) < 1.5))'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("moved true"));
    EXPECT_THAT(run.out, HasSubstr("same size true"));
}

// All the calls go into one script, each in its own try, so a refusal prints its message and the
// next call still runs; the exit status is therefore 0.
TEST(ViewFunctions, BadArgumentsAreRefusedByNameAndChangeNothing) {
    const char* calls[] = {
        "Host.camera(5)",
        "Host.camera({fov: 40})",
        "Host.camera({position: [1, 2]})",
        "Host.camera({position: [1, NaN, 2]})",
        "Host.camera({target: [5.2, 4.05, -9]})",
        "Host.camera({up: [5.2, 4.05, -9]})",
        "Host.camera({fieldHeight: 0})",
        "Host.camera({projection: \"fisheye\"})",
        "Host.view(\"isometric\")",
        "Host.view()",
        "Host.pick(800, 10)",
        "Host.pick(-1, 10)",
        "Host.pick(\"a\", 1)",
        "Host.bounds([9, 9])",
        "Host.bounds(\"box\")",
        "Host.edges(1)",
    };
    std::string script = "const before = JSON.stringify(Host.camera());";
    // A call that returns prints its index in the table, so \"NOT REFUSED 3\" would mean the
    // position with a NaN.
    for (std::size_t i = 0; i < std::size(calls); ++i)
        script += std::string(" try { ") + calls[i] + "; print(\"NOT REFUSED " + std::to_string(i) +
                  "\"); } catch (e) { print(e.message); }";
    // The camera is compared as JSON after all the calls, so a refused one that had already set a
    // part of it would show.
    script += " print(\"unchanged \" + (JSON.stringify(Host.camera()) === before));";
    // The temporary stream closes at the end of the statement, so the whole script is on disk
    // before the host starts.
    std::ofstream(Temp("refusals.js")) << script;
    const HostResult run = host(Temp("refusals.js"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("NOT REFUSED")));
    // The three bad picks share one message, which a single refusal would satisfy; that all three
    // are refused rests on the NOT REFUSED check above.
    for (const char* message : {
             "Host.camera: the argument is an object such as {position: [0, 2, -8]",
             "Host.camera: no camera part \"fov\" (position, target, up, projection, fieldWidth, "
             "fieldHeight)",
             "Host.camera: position expects [x, y, z], got [1,2]",
             "Host.camera: position[1] expects a number, got \"NaN\"",
             "Host.camera: the position is the target: the camera looks nowhere",
             "Host.camera: up runs along the line of sight: it must point across it",
             "Host.camera: fieldHeight is a size above 0",
             "Host.camera: projection is \"perspective\" or \"orthographic\", not \"fisheye\"",
             "Host.view: no view \"isometric\" (front, back, left, right, top, bottom or iso)",
             "Host.view expects the name of a view",
             "Host.pick expects a pixel x, y of the 800 x 600 view",
             "Host.bounds: no entity has the render id [9, 9]",
             "Host.bounds expects a render id such as [1, 2], got \"box\"",
             "Host.edges expects true or false, got 1",
             "unchanged true",
         })
        EXPECT_THAT(run.out, HasSubstr(message));
    std::filesystem::remove(Temp("refusals.js"));
}

// An option that is wrong by itself ends with status 2. One that is well formed but does not fit
// the camera it is applied to ends with status 1, as in the last row, where the eye meets a target
// the option does not give.
TEST(ViewFunctions, BadCameraOptionsAreUsageErrors) {
    const struct {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--view up", 2, "--view: expects front, back, left, right, top, bottom or iso, got 'up'"},
        {"--camera '[1]'", 2, "--camera: expects a JSON object such as"},
        {"--camera '{\"position\": [0, 0]}'", 2, "--camera: position expects [x, y, z]"},
        {"--camera '{\"fieldWidth\": -1}'", 2, "--camera: fieldWidth is a size above 0"},
        // Only with the view's camera is it known that this eye is at its target.
        {"--camera '{\"position\": [0, 0, 0]}' -e ''", 1,
         "--camera: the position is the target: the camera looks nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HostResult run = host(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_THAT(run.out, HasSubstr(c.message));
    }
}

} // namespace
