// The session as a document, through plugin-host as a user runs it: a scene saved and opened
// in another process, files it refuses, undo and redo of each kind of step, and recordings
// that do it all again.
#include "platform/codec/PngFile.h"
#include "platform/render/RgbaImage.h"
#include "tests/render/ImageCompare.h"
#include "tests/support/ShellCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, runs plugin-host there as a child process and judges it by
// its exit status, its output and the pictures it leaves. Nothing passes from one run to the next
// except the files in that folder.
class SessionHost : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side out of each other's folders. A
        // folder left by an earlier process with the same id is removed first, so that no old
        // picture can be taken for a new one.
        dir = fs::temp_directory_path() /
              ("session_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // A failed test leaves its folder behind, with the pictures and scenes to look at.
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir);
    }

    // plugin-host in folder (the test's own by default), standard error with the output.
    dorv::test::CommandRun Host(const std::string& arguments, const fs::path& folder = {}) const {
        // The shell gets the folder in single quotes, so its path must hold none. Input from
        // /dev/null keeps the program from waiting for a user, and the timeout ends a hung run
        // after 120 seconds, which then shows as a status other than 0.
        return dorv::test::RunShell("cd '" + (folder.empty() ? dir : folder).string() +
                                    "' && timeout 120 " + PLUGIN_HOST + " " + arguments +
                                    " 2>&1 </dev/null");
    }

    // A picture that cannot be read fails the test but does not stop it: the caller goes on with
    // an empty image. Two missing pictures would compare as equal, and it is this failure that
    // reports them.
    dorv::render::RgbaImage Picture(const std::string& name) const {
        auto read = dorv::codec::ReadPng((dir / name).string(), dorv::codec::Channels::Rgba);
        if (!read) {
            ADD_FAILURE() << name << ": " << read.GetError().Reason();
            return {};
        }
        return dorv::render::RgbaImage(std::move(read).Value());
    }

    // Pictures taken at the same step of the same scene are the same, pixel for pixel.
    void ExpectSame(const std::string& a, const std::string& b) const {
        const dorv::render::RgbaImage first = Picture(a), second = Picture(b);
        EXPECT_EQ(first.width, second.width);
        EXPECT_TRUE(first.pixels == second.pixels)
            << a << " and " << b << " differ in " << dorv::test::ShareDifferent(first, second, 0)
            << " of their pixels";
    }
    // For pictures from different runs, where small differences within the kText limits are
    // accepted; ExpectSame is for pictures of one run.
    void ExpectAlike(const std::string& a, const std::string& b) const {
        std::string why;
        EXPECT_TRUE(dorv::test::Alike(Picture(a), Picture(b), dorv::test::kText, why))
            << a << " and " << b << ": " << why;
    }
    void ExpectDifferent(const std::string& a, const std::string& b) const {
        // More than 0.05 percent of the pixels must differ, so a few stray ones do not count as a
        // change: in a picture of 1000 by 800 that is more than 400. ExpectSame passes 0 where
        // this passes 8.
        EXPECT_GT(dorv::test::ShareDifferent(Picture(a), Picture(b), 8), 0.0005) << a << " " << b;
    }

    static std::string Examples() { return std::string(SOURCE_DIR) + "/examples"; }
    static std::string Quote(const std::string& code) { return "'" + code + "'"; }

    fs::path dir;
};

// Ends with the step's picture: -e 'CODE' -e 'Host.render("NAME.png")'.
std::string Step(const std::string& code, const std::string& picture) {
    // The code stands in single quotes for the shell, so it may use only double quotes itself. The
    // space at the end lets calls be joined into one command line. Rendering is a separate -e and
    // adds nothing to undo, so one undo takes back the code alone.
    return "-e '" + code + "' -e 'Host.render(\"" + picture + ".png\")' ";
}

} // namespace

TEST_F(SessionHost, TheTourSavedOpensInAnotherProcessWithItsPicture) {
    const auto saved =
        Host(Examples() + "/tour.js -e 'Host.save(\"tour.scene\")' --png before.png");
    // Checked before the scene is opened: without a saved file the next run would fail for a
    // reason that says nothing about opening.
    ASSERT_EQ(saved.status, 0) << saved.out;
    const auto opened = Host("--open tour.scene --png after.png");
    ASSERT_EQ(opened.status, 0) << opened.out;
    ExpectAlike("before.png", "after.png");

    // The commands go on as on the scene saved: a note joins the other with the saved style,
    // the output overlay opened goes off, a texture goes on a face of the opened model.
    const std::string more = Step("Demo.ShowNote(\"second\", true, \"Second\", -2, 2, 0); "
                                  "Demo.SetOutput3D(false); "
                                  "print(Demo.ApplyTexture([3, 1], \"wood\"), "
                                  "JSON.stringify(Host.boxes().map((b) => b.name)))",
                                  "%s");
    // Works on a copy of the arguments, so the placeholder is still in the original for the second
    // call. Both runs get the same commands and differ only in the name of the picture.
    const auto again = [&more](const char* picture) {
        std::string arguments = more;
        arguments.replace(arguments.find("%s"), 2, picture);
        return arguments;
    };
    const auto used = Host("--open tour.scene " + again("used"));
    // The measure for the opened scene: the tour run afresh, with the same commands after it but
    // no saving or opening in between.
    const auto original = Host(Examples() + "/tour.js " + again("original"));
    ASSERT_EQ(used.status, 0) << used.out;
    EXPECT_THAT(used.out, HasSubstr("true [\"TextNote/apex\",\"TextNote/second\""));
    // The tour's own output comes first in this run, so only its tail, as long as the other run's
    // whole output, is compared.
    EXPECT_EQ(used.out, original.out.substr(original.out.size() - used.out.size()));
    ExpectAlike("original.png", "used.png");
}

TEST_F(SessionHost, ALoadedTexturedModelWithNotesOpensFromElsewhere) {
    // The model and the scene in folders of their own: the scene names the model by a path
    // from its own folder.
    fs::create_directories(dir / "work/scenes");
    fs::copy(Examples() + "/own-model", dir / "work/own-model", fs::copy_options::recursive);
    fs::copy(Examples() + "/textures.png", dir / "work/textures.png");
    fs::copy(Examples() + "/own-model.js", dir / "work/own-model.js");
    // Runs in work, one folder above the scene, so the paths seen by the process and by the scene
    // file differ. The picture goes up one folder because Picture looks in dir.
    const auto saved = Host("own-model.js -e 'Host.save(\"scenes/bracket.scene\")' --png "
                            "../before.png",
                            dir / "work");
    ASSERT_EQ(saved.status, 0) << saved.out;
    // This run starts in dir, where there is no own-model folder, so the model is found only if
    // its path is taken from the scene's folder and not from the current one.
    const auto opened = Host("--open work/scenes/bracket.scene -e 'Host.render(\"after.png\")' " +
                             Step("print(JSON.stringify(Host.entities()))", "listed") +
                             Step("for (const {name, renderId} of Host.entities()) if "
                                  "(name.startsWith(\"bracket.obj/upright\")) "
                                  "print(Demo.ApplyTexture(renderId, \"wood\"))",
                                  "textured"));
    ASSERT_EQ(opened.status, 0) << opened.out;
    ExpectAlike("before.png", "after.png");
    EXPECT_THAT(opened.out,
                HasSubstr("{\"name\":\"bracket.obj/gusset/face 1\",\"renderId\":[4,13]}"));
    EXPECT_THAT(opened.out, HasSubstr("true"));
    // The first picture was taken before the texture went on and the second after it, so the
    // opened model's faces can still be found by their ids and changed.
    ExpectDifferent("listed.png", "textured.png");
}

// A file the session cannot use is refused with its reason, and the scene open stays as it was.
TEST_F(SessionHost, FilesItCannotUseAreRefusedAndTheSessionStays) {
    fs::copy(Examples() + "/own-model", dir / "own-model", fs::copy_options::recursive);
    // Saved while the model file is still there; it is renamed further down, so that opening this
    // scene finds its model missing.
    ASSERT_EQ(Host("-e 'Host.loadModel(\"own-model/bracket.obj\")' -e 'Host.save(\"model.scene\")'")
                  .status,
              0);
    const auto tour = Host(Examples() + "/tour.js -e 'Host.save(\"tour.scene\")'");
    ASSERT_EQ(tour.status, 0) << tour.out;
    std::stringstream text;
    text << std::ifstream(dir / "tour.scene").rdbuf();
    const std::string scene = text.str();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before plugin-host reads it.
    const auto write = [this](const char* name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
    };
    write("cut.scene", scene.substr(0, scene.size() / 2));
    std::string newer = scene;
    // 12 is the length of "dorv-scene 1". The number keeps one digit, so nothing else in the file
    // moves.
    newer.replace(newer.find("dorv-scene 1"), 12, "dorv-scene 9");
    write("newer.scene", newer);
    // A call of another command in place of the overlay's: run again, it would read a file.
    std::string hostile = scene;
    const std::string overlay = "\"command\": \"SetOutput3D\"";
    const std::string other = "\"command\": \"CreateTexture\"";
    const auto call = hostile.find(overlay);
    ASSERT_NE(call, std::string::npos);
    hostile.replace(call, overlay.size(), other);
    // 16 is the length of "section session ", so this is where the number starts. The new command
    // is two letters longer, and the length grows by 2; otherwise the file would be refused for
    // its length and never reach the check of the command.
    const auto length = hostile.find("section session ") + 16;
    const auto end = hostile.find('\n', length);
    hostile.replace(length, end - length,
                    std::to_string(std::stoul(hostile.substr(length, end - length)) + other.size() -
                                   overlay.size()));
    write("hostile.scene", hostile);
    // A picture that includes the view's own picture, where it goes: it would include itself.
    std::string includes = scene;
    const auto picture = includes.find("section picture ");
    const auto line = includes.find('\n', picture);
    const std::size_t size = std::stoul(includes.substr(picture + 16, line - picture - 16));
    const std::string added = "include \"/view 1\"\n";
    // The search starts at the section's first line, so the include goes in after it, as the
    // second line. Inserting before the header is changed matters: a length with more digits would
    // shift the position held in line.
    includes.insert(includes.find('\n', line + 1) + 1, added);
    // The added line is 18 bytes, its line break included, and the section must announce them, or
    // it would be refused for its length and not for the include.
    includes.replace(picture + 16, line - picture - 16, std::to_string(size + added.size()));
    write("includes.scene", includes);
    // Moved only after all scenes are saved, so that model.scene now names a file that is gone.
    fs::rename(dir / "own-model/bracket.obj", dir / "own-model/moved.obj");

    const struct {
        const char* file;
        const char* reason;
    } refused[] = {
        {"model.scene", "the model file 'own-model/bracket.obj' it needs is missing"},
        {"cut.scene", "cut short"},
        {"newer.scene", "saved by a newer plugin-host (scene format 9"},
        {"hostile.scene", "are not calls of that view object"},
        {"includes.scene", "the picture section: an include of /'view 1', which the scene"},
        {"missing.scene", "No such file"},
        {".", "not a regular file"},
    };
    // The list hangs on globalThis so that the later -e that prints it can reach it. Each open has
    // its own try, so one refusal does not keep the next file from being tried, and a file that
    // opens by mistake adds "opened" in place of its reason.
    std::string code = "globalThis.refusals = [];";
    for (const auto& file : refused)
        code += std::string(" try { Host.open(\"") + file.file +
                "\"); refusals.push(\"opened\"); } catch (e) { refusals.push(e.message); }";
    const auto run = Host(Examples() + "/tour.js -e 'Host.render(\"before.png\")' -e '" + code +
                          "' -e 'Host.render(\"after.png\")' -e 'print(refusals.join(\"\\n\"))'");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const auto& file : refused) {
        SCOPED_TRACE(file.file);
        EXPECT_THAT(run.out, HasSubstr(file.reason));
    }
    // Both pictures come from one run with all the refused files between them, so they must match
    // exactly; a scene half replaced before its refusal would show here.
    ExpectSame("before.png", "after.png");
}

// Each kind of step goes back to the picture before it and forward to the picture after it.
TEST_F(SessionHost, UndoAndRedoGiveThePicturesOfEachStep) {
    const std::string examples = Examples();
    // Two commands and a print in one file, which must be undone and redone as a single step.
    std::ofstream(dir / "script.js") << "Demo.ApplyTexture([1, 5], \"wood\");\n"
                                        "Demo.ShowNote(\"top\", true, \"Top\", -2, 1.5, 0);\n"
                                        "print(\"a script of its own\");\n";
    // An empty code means the script file above. Each entry must make exactly one undo step: one
    // that made none or two would shift the pictures of all the undos that follow.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"a texture defined", "Demo.CreateTexture(\"wood\", \"" + examples + "/textures.png\")"},
        {"a texture applied", "Demo.ApplyTexture([2, 1], \"wood\")"},
        {"the output overlay", "Demo.SetOutput3D(true, {posx: 1, posy: 68, width: 430})"},
        {"the overlay moved", "Demo.SetOutput3D(true, {posx: 40, posy: 5, height: 100})"},
        {"a picture", "Demo.setPicture2D(\"badge\", true, {bmpfile: \"" + examples +
                          "/pictures/badge.bmp\", posx: 76, posy: 3, width: 180, height: 135})"},
        {"the note style", "Demo.SetNoteProperties(\"DejaVu Sans\", 0xFF202020, true)"},
        {"a note", "Demo.ShowNote(\"apex\", true, \"Apex\", 0.2, 1.8, 0, true, 0, 1.15, 0.2)"},
        {"the note again", "Demo.ShowNote(\"apex\", true, \"Apex moved\", 1.2, 2.8, 0)"},
        {"the picture hidden", "Demo.setPicture2D(\"badge\", false)"},
        {"the camera", "Host.camera({position: [6, 5, -8], fieldHeight: 7})"},
        {"the feature edges", "Host.edges(true)"},
        {"a model file", "Host.loadModel(\"" + examples + "/own-model/bracket.obj\")"},
        {"a model in place of all",
         "Host.loadModel(\"" + examples + "/own-model/bracket.obj\", {replace: true})"},
        {"a standard view", "Host.view(\"top\")"},
        {"a script", ""},
        {"the notes hidden", "Demo.ShowNote(\"apex\", false)"},
        {"the overlay off", "Demo.SetOutput3D(false)"},
    };
    // step0 is the scene before the first entry, and step i + 1 the scene after entry i. The first
    // one only prints, which leaves nothing to undo.
    std::string arguments = Step("print(\"start\")", "step0");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string picture = "step" + std::to_string(i + 1);
        arguments += steps[i].second.empty()
                         ? "script.js -e 'Host.render(\"" + picture + ".png\")' "
                         : Step(steps[i].second, picture);
    }
    // Counts from the last index down to 0, testing before it decrements because the index is
    // unsigned. With 17 entries the first undo gives undone16, the scene after 16 steps, and the
    // last gives undone0.
    for (std::size_t i = steps.size(); i-- > 0;)
        arguments += Step("Host.undo()", "undone" + std::to_string(i));
    // Redo starts from the empty history that the last undo left and goes up again: redone1 is the
    // scene after the first entry, redone17 the one after the last.
    for (std::size_t i = 1; i <= steps.size(); ++i)
        arguments += Step("Host.redo()", "redone" + std::to_string(i));
    const auto run = Host(arguments + "-e 'print(Host.redo())'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\nfalse\n")); // nothing left to redo
    // Each entry is checked from both sides: for entry 0, undone0 against step0 and redone1
    // against step1.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].first);
        const std::string number = std::to_string(i);
        ExpectSame("step" + number + ".png", "undone" + number + ".png");
        ExpectSame("step" + std::to_string(i + 1) + ".png",
                   "redone" + std::to_string(i + 1) + ".png");
    }
    // The output window keeps every line: undo takes back the view, not history.
    EXPECT_THAT(run.out, HasSubstr("a script of its own"));
}

// The note style goes back too: a note made after its undo has the style from before.
TEST_F(SessionHost, UndoneNoteStyleIsTheStyleOfLaterNotes) {
    // The same note is shown twice with the same arguments, so only the style in force can make
    // the two pictures differ.
    const std::string note = "Demo.ShowNote(\"n\", true, \"A note\", 0, 2, 0)";
    const auto run =
        Host(Step("Demo.SetNoteProperties(\"DejaVu Sans\", 0xFFC03010, true); " + note, "styled") +
             Step("Demo.SetNoteProperties(\"DejaVu Sans Mono\", 0xFF2030C0, false, "
                  "1, 2, 0xFF00A000)",
                  "restyled") +
             Step("Host.undo(); " + note, "again"));
    ASSERT_EQ(run.status, 0) << run.out;
    // The first style comes with its note in one step, and the undo takes back only the second.
    // Had it restored the picture but not the style, the note shown again would have the Mono font
    // and no frame.
    ExpectSame("styled.png", "again.png");
}

TEST_F(SessionHost, ARecordingDoesItAllAgainOnAFreshStart) {
    // A script file is one step, so the first undo below takes back the texture and the second the
    // whole tour; the redo brings back the tour alone. The note after it is a new step, which
    // leaves the texture with no way back.
    fs::create_directories(dir / "replay");
    // The tour, steps undone and redone and others after them; the recording, run in
    // another folder, gives the same picture.
    const auto recorded =
        Host("--record tour-record.js " + Examples() + "/tour.js " +
             "-e 'Demo.ApplyTexture([2, 1], \"wood\")' -e 'Host.undo()' -e 'Host.undo()' " +
             "-e 'Host.redo()' -e 'Demo.ShowNote(\"later\", true, \"Later\", -2, 2, 0)' " +
             "-e 'Host.loadModel(\"" + Examples() + "/own-model/bracket.obj\")' " +
             "--png recorded.png");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    // The copy runs in a folder that holds nothing else, so the recording must not count on files
    // beside the place where it was made.
    fs::copy(dir / "tour-record.js", dir / "replay/replay.js");
    const auto replayed = Host("replay.js --png ../replayed.png", dir / "replay");
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    // Two processes drew these, so they are held to the limits of ExpectAlike and not to equal
    // pixels.
    ExpectAlike("recorded.png", "replayed.png");

    std::stringstream script;
    script << std::ifstream(dir / "tour-record.js").rdbuf();
    // The text is checked as well as the picture: these two calls must stand in the recording as
    // script lines, one right after the other.
    EXPECT_THAT(script.str(), HasSubstr("Host.menu(\"&Demo action\");\n"
                                        "Demo.SetOutput3D(true, {posx: 1, posy: 68, width: 430, "
                                        "height: 180});\n"));
    // The undone call must be left out altogether. A recording that held it together with its undo
    // would give the same picture, and only this check tells the two apart.
    EXPECT_THAT(script.str(), testing::Not(HasSubstr("[2, 1]"))); // undone, not redone
}
