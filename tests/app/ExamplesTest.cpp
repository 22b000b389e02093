// Each example script run through plugin-host as a user runs it: its picture against a
// committed reference, and lines of its trace.
#include "platform/codec/PngFile.h"
#include "platform/render/RgbaImage.h"
#include "tests/render/ImageCompare.h"
#include "tests/support/ShellCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

struct Example {
    // Also the base name of the script and of the picture: "notes" runs examples/notes.js, writes
    // notes.png and is compared with the reference "example_notes".
    const char* name;
    std::vector<const char*> traceLines; // each must appear as a whole line
};

// A test's name of an example's file name: "own-model" gives "own_model".
std::string Describe(const testing::TestParamInfo<Example>& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameterised test's name, so
    // dashes must go.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

using Output = dorv::test::CommandRun;

// Changes folder first, so relative paths in the arguments resolve there. Error output is merged
// into the captured text, and the empty standard input keeps the host from waiting for typing. The
// arguments go to the shell as they are: callers quote paths themselves.
Output runIn(const std::filesystem::path& folder, const std::string& arguments) {
    return dorv::test::RunShell("cd '" + folder.string() + "' && " + PLUGIN_HOST + " " + arguments +
                                " 2>&1 </dev/null");
}

void expectPictureMatches(const std::string& name, const std::filesystem::path& png) {
    auto read = dorv::codec::ReadPng(png.string(), dorv::codec::Channels::Rgba);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(read) << read.GetError().Reason();
    const dorv::render::RgbaImage frame(std::move(read).Value());
    // No command in these tests passes --size, so this is the host's default picture size.
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    std::string message;
    EXPECT_TRUE(dorv::test::MatchesGolden(name, frame, dorv::test::kText, message)) << message;
}

class Examples : public testing::TestWithParam<Example> {};

} // namespace

TEST_P(Examples, RunThroughPluginHostAndDrawTheirReferencePicture) {
    const Example& example = GetParam();
    const std::filesystem::path output = std::filesystem::path(OUTPUT_DIR) / "examples";
    std::filesystem::create_directories(output);
    const std::filesystem::path png = output / (std::string(example.name) + ".png");
    // Removes the picture of an earlier run, which could otherwise pass for this one's if the host
    // wrote nothing.
    std::filesystem::remove(png);

    const Output run = runIn(SOURCE_DIR, "--trace examples/" + std::string(example.name) +
                                             ".js --png '" + png.string() + "'");
    // The output is cut to 4000 characters because a full trace can be long.
    ASSERT_EQ(run.status, 0) << run.out.substr(0, 4000);
    EXPECT_EQ(run.out.find("plugin-host:"), std::string::npos);
    // The newlines on both sides force a whole-line match, so a longer call that merely begins
    // with the same text does not count.
    for (const char* line : example.traceLines)
        EXPECT_NE(run.out.find(std::string("\ntrace: ") + line + "\n"), std::string::npos)
            << "no trace line " << line;
    expectPictureMatches(std::string("example_") + example.name, png);
}

// Adding an example takes a script in examples, a reference picture and an entry here. Numbers in
// the trace lines are compared as text, so they must be spelled exactly as the trace prints them,
// down to the last digit.
INSTANTIATE_TEST_SUITE_P(
    PluginHost, Examples,
    testing::Values(
        Example{"textures", {"HC_Set_Color(\"faces = (specular=white, diffuse=wood)\")"}},
        Example{"notes", {"HC_Insert_Text_With_Encoding(-3.4, 1.75, -0.8, \"wcs\", u\"Box\")"}},
        Example{"output3d",
                {"HC_Set_Window(-1, 0, 0.25, 1)",
                 "HC_Set_Color(\"faces = (transmission = (r=0.900000 g=0.900000 b=0.900000))\")",
                 "HC_Set_Window(-0.19999999, 0.84999996, -0.7666667, -0.100000024)"}},
        Example{"pictures", {"HC_Edit_Image_Options(-57, \"size = (0.160000, 0.160000)\")"}},
        Example{"own-model",
                {"HC_Open_Segment(\"file 1\")",
                 "HC_Set_Color(\"faces = (specular=white, diffuse=wood)\")"}}),
    Describe);

// Without scripts the tour runs and writes no file; --png asks for its picture.
TEST(Tour, WithNothingElseToDoTheHostRunsTheTourAndWritesNoFileUnlessAsked) {
    const std::filesystem::path folder = std::filesystem::path(OUTPUT_DIR) / "tour";
    // Starts from an empty folder, so the emptiness check below speaks for this run alone.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    const Output run = runIn(folder, "");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("Output from DemoMenuAction"));
    EXPECT_THAT(run.out, HasSubstr("The tour is done"));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // The relative name lands in the tour folder because runIn changes to it first.
    const Output asked = runIn(folder, "--png tour.png");
    ASSERT_EQ(asked.status, 0) << asked.out;
    expectPictureMatches("tour", folder / "tour.png");
}
