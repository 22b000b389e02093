// Runs plugin-host as a user would and checks what it prints and how it exits.
#include "tests/app/HostProcess.h"
#include "tests/model/ModelFiles.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

using testing::HasSubstr;
using testing::Not;

using dorv::test::host;
using dorv::test::HostResult;
using dorv::test::RunShell;

namespace {

// Script that calls each of the functions listed (the inside of an array literal) and prints
// the message each is refused with, or NOT REFUSED.
std::string PrintRefusals(const std::string& functions) {
    // The functions are spliced into an array literal, and each one runs in a try of its own, so a
    // refusal does not keep the next from being called. The text holds double quotes only, since
    // callers put it inside a single-quoted -e argument, and it ends in a semicolon so that more
    // script can follow it.
    return "[" + functions +
           "].forEach(function(f){ try { f(); print(\"NOT REFUSED\"); }"
           " catch (e) { print(e.message); } });";
}

} // namespace

// One run does all three jobs, so the listing, the script's output and the menu action's output
// land in the same text. The single quotes around the label keep the shell from taking its
// ampersand as "run in the background".
TEST(HostRun, ListsTheModuleAndRunsAScriptAndTheMenuItem) {
    const HostResult run =
        host("--list -e 'print(Demo.SetNoteProperties(\"DejaVu Sans\", 0xFFFF0000))' "
             "--menu '&Demo action'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("Demo_ScriptStrongCommands"));
    EXPECT_THAT(run.out, HasSubstr("Demo.SetNoteProperties(font"));
    // The newline ties the match to a line that ends in true, which is how print writes the call's
    // return value.
    EXPECT_THAT(run.out, HasSubstr("true\n"));
    EXPECT_THAT(run.out, HasSubstr("Output from DemoMenuAction, set up in "
                                   "DorvDemoScriptCommandsPluginFactory"));
}

// The statuses told apart here: 0 for a run that worked, 1 for a script that threw or could not be
// read, 2 for a command line that is itself wrong.
TEST(HostRun, ExitStatusesAScriptRunnerCanRelyOn) {
    EXPECT_EQ(host("-e 'print(1)'").status, 0);
    // The \n is a real line break inside the quoted argument, so the throw stands on the script's
    // second line and the error has to say <-e>:2.
    const HostResult thrown = host("-e 'print(1);\nthrow new Error(\"boom\")'");
    EXPECT_EQ(thrown.status, 1);
    EXPECT_THAT(thrown.out, HasSubstr("<-e>:2"));
    EXPECT_THAT(thrown.out, HasSubstr("boom"));
    EXPECT_EQ(host("--nonsense").status, 2);
    const HostResult missing = host("no-such-script.js");
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out, HasSubstr("no-such-script.js"));
}

// A directory would run as an empty script, a FIFO would block the read forever.
TEST(HostRun, AScriptThatIsNotARegularFileIsRefusedByName) {
    // The process id keeps test runs that share the temporary folder from using each other's pipe.
    const std::string fifo =
        testing::TempDir() + "host-run-pipe-" + std::to_string(::getpid()) + ".js";
    // mkfifo fails when the name exists, so a pipe left by an earlier run with the same id has to
    // go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to the pipe, so a host that opened it for reading would hang until host()'s
    // timeout ends it with status 124, which fails the status check instead of blocking the suite.
    for (const std::string& script : {std::string("/tmp"), fifo}) {
        const HostResult run = host(script);
        EXPECT_EQ(run.status, 1) << script;
        EXPECT_THAT(run.out, HasSubstr("'" + script + "' is not a regular file")) << run.out;
    }
    std::remove(fifo.c_str());
}

// A second plug-in whose module is named like a loaded one did not load: said by name, exit 1,
// and the first one still works.
TEST(HostRun, AModuleNamedLikeALoadedOneIsAPluginThatDidNotLoad) {
    namespace fs = std::filesystem;
    // Two steps up from the executable and into plugins: build/bin/plugin-host gives
    // build/plugins.
    const fs::path plugins = fs::path(PLUGIN_HOST).parent_path().parent_path() / "plugins";
    const fs::path folder = testing::TempDir() + "host-run-duplicate";
    // copy_file throws when its target exists, so the copies below need an empty folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(plugins))
        fs::copy_file(entry.path(), folder / entry.path().filename());
    // The same library under a second file name registers the same module, Demo. The message
    // expected below names the copy, ZCopy, after its file name without .Plugin.so, so the test
    // counts on the original being loaded before it.
    fs::copy_file(plugins / "DorvDemoScriptCommands.Plugin.so", folder / "ZCopy.Plugin.so");
    const HostResult run =
        host("--plugins " + folder.string() + " -e 'print(Demo.SetNoteProperties(\"Mono\"))'");
    // Status 1 and the script's "true" are expected together: the refused plug-in marks the run as
    // failed but does not stop the script from running.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("plug-in 'ZCopy': the script engine refused module 'Demo'"));
    EXPECT_THAT(run.out, HasSubstr("true\n"));
    fs::remove_all(folder);
}

// A render id that names no face: false, and no colour anywhere in the scene.
TEST(HostRun, ApplyTextureOnARenderIdThatNamesNoFaceChangesNothing) {
    // The texture is created first, so an unknown texture name cannot be the reason for a false.
    // The ids are one with numbers no face has, an empty one, one that is too short, and a pair of
    // zeros. The scene is dumped after the script, which lets the checks below look for a trace of
    // the texture.
    const HostResult run =
        host("-e 'Demo.CreateTexture(\"wood\", \"" + std::string(APP_TESTS_DIR) +
             "/../../examples/textures.png\");"
             "[[999, 999], [], [1], [0, 0]].forEach(function(id) {"
             "  print(JSON.stringify(id) + \" \" + Demo.ApplyTexture(id, \"wood\")); })' "
             "--dump-scene");
    EXPECT_EQ(run.status, 0) << run.out;
    // JSON.stringify writes no space after a comma, hence [999,999] here for the [999, 999] in the
    // script.
    for (const char* line : {"[999,999] false", "[] false", "[1] false", "[0,0] false"})
        EXPECT_THAT(run.out, HasSubstr(line));
    // Both spellings are ruled out, with and without spaces around the equals sign, so the check
    // does not hinge on how the dump sets out a property.
    EXPECT_THAT(run.out, Not(HasSubstr("diffuse=wood")));
    EXPECT_THAT(run.out, Not(HasSubstr("diffuse = wood")));
}

// A million-character file name, option key or menu label is cut in the messages that quote
// it, which say its length and keep the rest of their text.
TEST(HostRun, MessagesCutLongQuotedValues) {
    // The long name is built inside the script because Linux does not accept a single argument of
    // a million characters. Each of the four calls catches its own error, so all of the messages
    // come out of one run.
    const HostResult run =
        host("-e 'var n = \"x\".repeat(1000000); ["
             "function() { Demo.CreateTexture(\"t\", n) },"
             "function() { Demo.SetNoteProperties(\"M\", {[n]: 1}) },"
             "function() { var o = new Demo.SetNotePropertiesOptions(); o[n] = 1 },"
             "function() { Host.menu(n) }"
             "].forEach(function(f) { try { f() } catch (e) { print(e.message) } })'");
    // A failure prints only the first 2000 characters, otherwise an uncut message would flood the
    // test log with megabytes.
    EXPECT_EQ(run.status, 0) << run.out.substr(0, 2000);
    // The limit is for all the messages together, so a single uncut quotation of the name is
    // enough to break it.
    EXPECT_LT(run.out.size(), 2000u) << run.out.substr(0, 2000);
    for (const char* message :
         {"cannot open 'xxx", "CreateTexture: no image could be read from \"xxx",
          "SetNoteProperties: unknown argument 'xxx", "SetNotePropertiesOptions: unknown option",
          "Host.menu: no menu item 'xxx", "(takes font, textColor"})
        EXPECT_THAT(run.out, HasSubstr(message));
    // Messages quote either with single or with double quotes, and both forms have to be cut. The
    // number is the length of the whole value, not of the part shown.
    EXPECT_THAT(run.out, HasSubstr("xxx...' (1000000 characters)"));
    EXPECT_THAT(run.out, HasSubstr("xxx...\" (1000000 characters)"));
}

// "--png -": the picture alone on standard output, the output window on standard error.
TEST(HostRun, PngToStandardOutput) {
    // Standard error is thrown away here, so run.out holds exactly the bytes of standard output.
    // shell() appends them by count, so zero bytes inside the picture survive.
    const HostResult run = host("-e 'print(\"hello\")' --size 40x30 --png -", "2>/dev/null");
    EXPECT_EQ(run.status, 0);
    // These eight bytes are the PNG signature. Anything printed ahead of the picture would shift
    // them, and output shorter than eight bytes compares unequal instead of throwing.
    EXPECT_EQ(run.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(run.out.find("hello"), std::string::npos);
}

// A picture that cannot be written whole leaves the file it would replace as it was.
TEST(HostRun, AFailedPngWriteKeepsTheOldFile) {
    namespace fs = std::filesystem;
    const fs::path folder = testing::TempDir() + "host-run-png-limit";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "view.png";
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before the host starts.
    std::ofstream(target) << "old picture";
    // bash counts ulimit -f in blocks of 1024 bytes, so no file may grow past 4096 bytes and the
    // picture's write fails part of the way. The limit is inherited by the host, and exec puts the
    // host in the shell's place, so the status is the host's own.
    const HostResult run = RunShell("bash -c 'ulimit -f 4; exec " + std::string(PLUGIN_HOST) +
                                    " -e 1 --png " + target.string() + "' 2>&1");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("--png: cannot write '" + target.string() + "'"));
    std::string kept;
    std::getline(std::ifstream(target), kept);
    EXPECT_EQ(kept, "old picture");
    // One entry means that only view.png is there: the failed write must not leave a partial file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    fs::remove_all(folder);
}

TEST(HostRun, AFailingPluginFolderIsReportedByName) {
    // Only the status and the folder's name are checked, so the test leaves open whether the
    // script still ran.
    const HostResult run = host("--plugins /nonexistent-folder -e 'print(2)'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("/nonexistent-folder"));
}

// Each command's options constructor makes an options object of the command's properties, which
// the command then takes: the loaded module registers each with its options factory.
TEST(HostRun, EveryOptionsConstructorMakesAnObjectItsCommandTakes) {
    // The loop finds the constructors by the ending of their names, so a new command's constructor
    // is tried without a change here. A constructor that throws prints a line with "failed", which
    // the check below rules out. The last lines hand a filled object to its command after the
    // positional font.
    const HostResult run =
        host("-e 'for (var k in Demo) if (/Options$/.test(k)) {"
             "  try { print(k + \": \" + Object.keys(new Demo[k]()).join(\",\")); }"
             "  catch (e) { print(k + \" failed: \" + e.message); } }"
             "var o = new Demo.SetNotePropertiesOptions(); o.textDir = 3;"
             "print(\"taken: \" + Demo.SetNoteProperties(\"Mono\", o))'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("failed")));
    // These are substrings, so a command may gain properties after the ones listed without
    // breaking the test. The order of the names is part of the check.
    for (const char* made :
         {"SetOutput3DOptions: on,height,width,posx,posy",
          "setPicture2DOptions: name,on,height,width,posx,posy,bmpfile,onback,fitWindow",
          "ShowNoteOptions: objectName,on,text,positionX,positionY,positionZ,hasPointerLine,",
          "ApplyTextureOptions: renderId,textureName,textureProperties",
          "CreateTextureOptions: textureName,textureFile,textureProperties",
          "SetNotePropertiesOptions: font,textColor,hasFrame,textDir,textUp,frameColor",
          "taken: true"})
        EXPECT_THAT(run.out, HasSubstr(made));
}

TEST(HostRun, BadArgumentsGetOneErrorPerCallAndTheScriptGoesOn) {
    // The four calls leave out the required font, give a fraction where an int is due, name an
    // argument that does not exist, and pass eight values to a command that takes six.
    const HostResult run =
        host("-e '"
             "var calls = [function(){ Demo.SetNoteProperties(); },"
             "  function(){ Demo.SetNoteProperties(\"f\", {textDir: 2.5}); },"
             "  function(){ Demo.SetNoteProperties(\"f\", {nope: 1}); },"
             "  function(){ Demo.SetNoteProperties(1, 2, 3, 4, 5, 6, 7, 8); }];"
             "calls.forEach(function(f){ try { f(); } catch (e) { print(e.message); } });"
             "print(\"still here\")'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("SetNoteProperties: argument 'textDir' expects an int, got 2.5"));
    EXPECT_THAT(run.out, HasSubstr("still here"));
    // A sanitizer reports on standard error, which host() merges into run.out by default, so
    // memory misuse during a refused call shows up here.
    EXPECT_THAT(run.out, Not(HasSubstr("AddressSanitizer")));
}

TEST(HostRun, ThePromptRunsEachLineShowsErrorsAndRendersOnRequest) {
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs script(1) to give plugin-host a terminal";
    // A home of its own: the prompt keeps its history there.
    const dorv::test::TempFolder home("dorv-prompt");
    ASSERT_TRUE(home.Made());
    const std::string png = home / "prompt.png";
    // script(1) runs plugin-host on a pseudo-terminal fed from the pipe.
    const std::string command =
        "printf 'print(6*7)\\nDemo.SetNoteProperties()\\nprint(\"after\")\\n.render " + png +
        "\\n.quit\\n' | HOME=" + home.Path().string() + " script -qec \"" + PLUGIN_HOST +
        " -e 'print(1)' -i\" /dev/null 2>&1";
    const dorv::test::CommandRun run = dorv::test::RunShell(command);
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out;
    // The terminal may echo what was typed, but 42 is not in the typed text, so it can only come
    // from evaluating 6*7.
    EXPECT_THAT(out, HasSubstr("42"));
    EXPECT_THAT(out, HasSubstr("SetNoteProperties: missing required argument 'font'"));
    EXPECT_THAT(out, HasSubstr("after"));
    // The .render line comes after the failing call, so this also shows that an error does not end
    // the prompt.
    EXPECT_THAT(out, HasSubstr("rendered " + png));
    FILE* picture = std::fopen(png.c_str(), "rb");
    EXPECT_NE(picture, nullptr);
    if (picture)
        std::fclose(picture);
}

TEST(HostRun, BadArgumentsToEveryCommandAreEachOneClearErrorAndNothingBreaks) {
    const HostResult run = host(std::string("'") + APP_TESTS_DIR + "/bad-arguments.js'");
    EXPECT_EQ(run.status, 0) << run.out;
    // The count is printed by bad-arguments.js, so adding or removing a case there means changing
    // this number too.
    EXPECT_THAT(run.out, HasSubstr("refused 24 of 24"));
    EXPECT_THAT(run.out, HasSubstr("afterwards: true true"));
    EXPECT_THAT(run.out, Not(HasSubstr("NOT REFUSED")));
    EXPECT_THAT(run.out, Not(HasSubstr("UNCLEAR")));
    // The short word matches the reports of the address, undefined behaviour and other sanitizers
    // alike.
    EXPECT_THAT(run.out, Not(HasSubstr("Sanitizer")));
}

TEST(HostRun, HostFunctionsRefuseBadArgumentsWithAMessage) {
    // The sizes are one too large for an int, one that is not a number and one with a fraction,
    // all three covered by one message. The script then makes a valid call in the same run, to
    // show that the refusals left the host working.
    const HostResult run = host(
        "-e '" +
        PrintRefusals("function(){ Host.resize(1e20, 5); }, function(){ Host.resize(NaN, 5); },"
                      " function(){ Host.resize(10.5, 5); }, function(){ Host.render(); },"
                      " function(){ Host.menu(\"&Nothing\"); }") +
        "print(Host.resize(300, 200) + \" \" + Host.entities().length)'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("Host.resize expects a width and a height in whole pixels"));
    EXPECT_THAT(run.out, HasSubstr("Host.render expects a string"));
    EXPECT_THAT(run.out, HasSubstr("Host.menu: no menu item '&Nothing'"));
    EXPECT_THAT(run.out, Not(HasSubstr("NOT REFUSED")));
    // true is the return value of the valid resize, and 19 is the number of entities in the
    // built-in model. Changing that model changes this number.
    EXPECT_THAT(run.out, HasSubstr("true 19"));
}

TEST(HostRun, HelpAndVersionGoToStandardOutput) {
    const HostResult help = host("--help", "2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, testing::StartsWith("Usage: plugin-host [OPTIONS] [script...]"));
    EXPECT_THAT(help.out, HasSubstr("--menu LABEL"));
    const HostResult version = host("--version", "2>/dev/null");
    EXPECT_EQ(version.status, 0);
    // MatchesRegex has to match the whole text, so the version is one line with nothing before or
    // after it.
    EXPECT_THAT(version.out, testing::MatchesRegex("plugin-host [0-9.]+\n"));
    // A wrong command line must leave standard output empty, so that a program reading it never
    // takes an error text for a result. The empty text also shows that print(1) did not run.
    const HostResult bad = host("--size=0x1 -e 'print(1)'", "2>/dev/null");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
}

TEST(HostRun, NamesThatMatchNothingGetTheNearestOnes) {
    // Status 1 is the default, for names that fail while the run is under way. The two misspelt
    // command-line options set 2, since they are turned down as usage errors. The cases cover
    // wrong case, part of a name, swapped letters and a missing letter, and where two names are
    // equally fitting both are offered.
    const struct {
        const char* arguments;
        const char* error;
        int status = 1;
    } cases[] = {
        {"-e 'Demo.help(\"shownote\")'", "unknown command 'shownote'; did you mean 'ShowNote'?"},
        {"-e 'Demo.help(\"Texture\")'",
         "unknown command 'Texture'; did you mean 'ApplyTexture' or 'CreateTexture'?"},
        {"--menu 'Demo actoin'", "no menu item 'Demo actoin'; did you mean 'Demo action'?"},
        {"-e 'Host.menu(\"&demo action\")'", "did you mean 'Demo action'?"},
        {"-e 'Demo.ShowNtoe(1)'", "TypeError: Demo.ShowNtoe is not a function: the module Demo "
                                  "has no command 'ShowNtoe'; did you mean 'ShowNote'?"},
        {"-e 'new Demo.ShowNoteOption()'",
         "the module Demo has no command 'ShowNoteOption'; did you mean 'ShowNoteOptions'"},
        {"-e 'Demo.Xyzzy()'", "the module Demo has no command 'Xyzzy' (Demo.help() lists them)"},
        {"--pgn out.png",
         "plugin-host: unknown option '--pgn'; did you mean '--png' or '--open'? (see --help)", 2},
        {"--scrolback=5", "unknown option '--scrolback'; did you mean '--scrollback'?", 2},
        {"-e 'Demo.SetNoteProperties(\"f\", {textcolour: 1})'",
         "unknown argument 'textcolour' (takes font, textColor, hasFrame, textDir, textUp, "
         "frameColor), got 1; did you mean 'textColor'?"},
        {"-e 'new Demo.ShowNoteOptions().objectname = \"n\"'",
         "unknown option 'objectname' (takes objectName, on,"},
    };
    for (const auto& c : cases) {
        // The trace puts the arguments into a failure's message, which otherwise would not tell
        // which row of the table broke.
        SCOPED_TRACE(c.arguments);
        const HostResult run = host(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_THAT(run.out, HasSubstr(c.error));
    }
    // A menu label is taken as plug-ins give it and as it is shown.
    const HostResult shown = host("--menu 'Demo action'");
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_THAT(shown.out, HasSubstr("Output from DemoMenuAction"));
    // A name that resembles no command must get the plain error, since a far-fetched suggestion
    // would mislead more than help.
    const HostResult far = host("-e 'Demo.help(\"Xyzzy\")'");
    EXPECT_THAT(far.out, HasSubstr("unknown command 'Xyzzy'"));
    EXPECT_THAT(far.out, Not(HasSubstr("did you mean")));
}

TEST(HostRun, FailuresSayWhyAndWhatDidNotRun) {
    // The three jobs run in command-line order. The first one fails, so the other two are skipped
    // and the message has to list them as they were given.
    const HostResult missing =
        host("no-such-script.js -e 'print(\"LATER\")' --menu '&Demo action'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out,
                HasSubstr("no-such-script.js: cannot read the script: No such file or directory"));
    EXPECT_THAT(missing.out, HasSubstr("not run after the failure: -e 'print(\"LATER\")', "
                                       "--menu '&Demo action'"));
    // The list of skipped jobs itself quotes print("LATER"), where a quotation mark follows the
    // word. Only real output has a line break right after it, so the \n is what tells the two
    // apart.
    EXPECT_THAT(missing.out, Not(HasSubstr("LATER\n")));
    // host() connects standard input to /dev/null, so -i finds no terminal. That earns a message
    // but not a failure, and the status stays 0.
    const HostResult prompt = host("-i -e 'print(1)'");
    EXPECT_EQ(prompt.status, 0);
    EXPECT_THAT(prompt.out, HasSubstr("-i: standard input is not a terminal, so no prompt"));
}

// The graphics library's line about a file it cannot read travels in the command's error: a
// script that catches the error sees it there and nowhere else; --trace shows it too.
TEST(HostRun, LibraryErrorsDuringACommandTravelInItsError) {
    const std::string script = "-e 'try { Demo.CreateTexture(\"t\", \"/nonexistent.png\") } "
                               "catch (e) { print(\"caught: \" + e.message) }'";
    const HostResult caught = host(script);
    EXPECT_EQ(caught.status, 0) << caught.out;
    EXPECT_THAT(caught.out, HasSubstr("caught: CreateTexture: no image could be read from "
                                      "\"/nonexistent.png\" (error in HC_Read_Metafile: cannot "
                                      "open '/nonexistent.png': No such file or directory)"));
    // The first and the last place of the text are the same only when it occurs once, so the
    // library's line was not also printed on its own. The check above has already ruled out that
    // it is absent.
    EXPECT_EQ(caught.out.find("error in HC_Read_Metafile"),
              caught.out.rfind("error in HC_Read_Metafile"))
        << caught.out;
    // With --trace the line is expected a second time under its own prefix, so the
    // single-occurrence check is not repeated here.
    const HostResult traced = host("--trace " + script);
    EXPECT_THAT(traced.out, HasSubstr("trace: error in HC_Read_Metafile: cannot open"));
    EXPECT_THAT(traced.out, HasSubstr("caught: CreateTexture"));
}

TEST(HostRun, ModelFilesFromTheCommandLineAndFromScripts) {
    const auto folder = dorv::test::TestFolder("host");
    const std::string obj = dorv::test::WriteTwoGroupObj(folder).string();
    const std::string stl = dorv::test::WriteBinaryStl(folder).string();
    const std::string list = "-e 'print(JSON.stringify(Host.entities()))'";
    // --model leaves the built-in model out unless asked; files number on from 4.
    const HostResult run = host("--model '" + obj + "' --model '" + stl + "' " + list);
    EXPECT_EQ(run.status, 0) << run.out;
    // The first number of a render id belongs to the file and the second to the face in it: the
    // OBJ file is 4 with faces 1 and 2, the STL file is 5. The comma at the end shows that more
    // faces of the STL file follow.
    EXPECT_THAT(run.out, HasSubstr("[{\"name\":\"two.obj/left/face 1\",\"renderId\":[4,1]},"
                                   "{\"name\":\"two.obj/right/face 1\",\"renderId\":[4,2]},"
                                   "{\"name\":\"tetra-binary.stl/face 1\",\"renderId\":[5,1]},"));
    const HostResult both = host("--model '" + obj + "' --builtin-model " + list);
    EXPECT_THAT(both.out, HasSubstr("\"box/front\""));
    EXPECT_THAT(both.out, HasSubstr("\"two.obj/left/face 1\""));

    // A script gets what it added, can replace, and catches a failure and goes on.
    const std::string model = "function(){ Host.loadModel(\"" + obj;
    // One of these calls has two faults, replace: 1 and the unknown upp. The message expected for
    // it is the one about upp, so unknown names are reported ahead of wrong values.
    const std::string refused =
        PrintRefusals("function(){ Host.loadModel(\"" + folder.string() + "/none.obj\"); }, " +
                      model + "\", {replace: 1, upp: 2}); }, " + model + "\", \"z\"); }, " + model +
                      "\", {up: \"x\"}); }, " + model +
                      "\", {replace: \"yes\"}); }, function(){ Host.loadModel(); }");
    // The first load adds to the built-in model and gets number 4. The second replaces the whole
    // scene, so its file is number 4 again and only the two faces of the OBJ file are left: "4,2
    // 2" is the render id of the second face, then the entity count.
    const HostResult script =
        host("-e 'var added = Host.loadModel(\"" + stl +
             "\");"
             "print(added.length + \" \" + added[0].name + \" \" + added[0].renderId);"
             "var again = Host.loadModel(\"" +
             obj +
             "\", {replace: true, up: \"z\"});"
             "print(again[1].name + \" \" + again[1].renderId + \" \" + Host.entities().length);" +
             refused + "print(\"still \" + Host.entities().length)'");
    EXPECT_EQ(script.status, 0) << script.out;
    EXPECT_THAT(script.out, HasSubstr("4 tetra-binary.stl/face 1 4,1\n")); // its four sides
    EXPECT_THAT(script.out, HasSubstr("two.obj/right/face 1 4,2 2\n"));
    EXPECT_THAT(script.out,
                HasSubstr("Host.loadModel: '" + folder.string() + "/none.obj': no such file\n"));
    EXPECT_THAT(script.out,
                HasSubstr("Host.loadModel: no option 'upp' (replace, up, creaseAngle)"));
    EXPECT_THAT(script.out, HasSubstr("the second argument is an options object"));
    EXPECT_THAT(script.out, HasSubstr("Host.loadModel: up is \"y\" or \"z\", not \"x\""));
    EXPECT_THAT(script.out, HasSubstr("Host.loadModel: replace is true or false, not \"yes\""));
    EXPECT_THAT(script.out, HasSubstr("Host.loadModel expects a file name"));
    EXPECT_THAT(script.out, Not(HasSubstr("NOT REFUSED")));
    // The count is still 2 after all the refused loads, including the ones that asked for replace:
    // a refusal must not clear or change the scene.
    EXPECT_THAT(script.out, HasSubstr("still 2\n"));
    std::filesystem::remove_all(folder);
}

TEST(HostRun, ABadModelOnTheCommandLineIsOneLineAndStopsTheRun) {
    const auto folder = dorv::test::TestFolder("host-bad");
    const std::string fifo = (folder / "pipe.obj").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const HostResult run = host("--model '" + fifo + "' -e 'print(\"NOT STOPPED\")'");
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, not a part of it, so a second line of any kind fails the test,
    // the script's NOT STOPPED included.
    EXPECT_EQ(run.out, "plugin-host: --model '" + fifo + "': is a FIFO, not a regular file\n");
    // A value that an option does not take is a usage error with status 2, unlike the unreadable
    // model above, which is a failed run with status 1.
    EXPECT_EQ(host("--up x").status, 2);
    EXPECT_EQ(host("--max-vertices 0").status, 2);
    std::filesystem::remove_all(folder);
}

TEST(HostRun, HelpNamesHowToListTheModelFormats) {
    EXPECT_THAT(host("--help").out, HasSubstr("--list-formats"));
    const HostResult formats = host("--list-formats");
    EXPECT_EQ(formats.status, 0);
    // Each format only has to appear somewhere in the list, so support for further formats does
    // not break the test.
    for (const char* format : {".obj", ".stl", ".ply", ".gltf", ".glb", ".3mf", ".dae", ".fbx"})
        EXPECT_THAT(formats.out, HasSubstr(format));
    EXPECT_THAT(formats.out, Not(HasSubstr("tour.png")));
}

// The tour shows its overlays and its note apart: no two of their boxes in the view intersect.
// A note put over the picture is caught by the same check.
TEST(HostRun, TheToursOverlaysAndNotesDoNotOverlap) {
    const std::string tour = std::string("'") + APP_TESTS_DIR + "/../../examples/tour.js'";
    const std::string check = std::string("'") + APP_TESTS_DIR + "/no-overlaps.js'";
    // Both scripts run in one host in the order given, so the check sees the scene as the tour
    // left it.
    const HostResult run = host(tour + " " + check);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("0 overlaps among 3 boxes: TextNote/apex, Picture2D_badge, "
                                   "Output3D/extra layer"));
    // The -e stands between the two scripts because the note has to be moved after the tour has
    // placed it and before the boxes are compared. This run shows that the check can fail, without
    // which "0 overlaps" would prove little.
    const HostResult covered = host(
        tour + " -e 'Demo.ShowNote(\"apex\", true, \"over the badge\", 2.6, 2.6, 0)' " + check);
    EXPECT_THAT(covered.out, HasSubstr("OVERLAP TextNote/apex"));
}

// A picture on standard output takes it from the output window, which goes to standard error
// from then on; standard output already written to cannot carry a picture any more.
TEST(HostRun, HostRenderToStandardOutputKeepsThePictureWhole) {
    const HostResult run =
        host("-e 'Host.render(\"-\"); print(\"after\")' --size 40x30", "2>/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The word went to standard error, which this run discards. Found here, it would have been
    // appended to the picture's bytes.
    EXPECT_EQ(run.out.find("after"), std::string::npos);
    const HostResult late = host("-e 'print(\"before\"); Host.render(\"-\")' --size 40x30");
    EXPECT_EQ(late.status, 1);
    EXPECT_THAT(late.out, HasSubstr("Host.render: standard output already carries the output "
                                    "window; give a file name"));
    // The signature contains the letters PNG, so their absence shows that no part of a picture
    // followed the text already printed.
    EXPECT_EQ(late.out.find("PNG"), std::string::npos);
}

// Written beside it and renamed, the picture would replace a file the user may not write.
// The check holds for root too: a file no one may write is refused.
TEST(HostRun, PngRefusesAFileTheUserMayNotWrite) {
    const auto folder = dorv::test::TestFolder("host-read-only");
    const std::string target = (folder / "kept.png").string();
    // The file is filled before its write permission is taken away, because an ordinary user could
    // not open it for writing afterwards.
    std::ofstream(target) << "old picture";
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const HostResult run = host("-e 1 --png '" + target + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("--png: cannot write '" + target + "': Permission denied"));
    std::string kept;
    std::getline(std::ifstream(target), kept);
    EXPECT_EQ(kept, "old picture");
    std::filesystem::remove_all(folder);
}

TEST(HostRun, APluginThatIsALoopOfLinksIsSaidToBeOne) {
    const auto folder = dorv::test::TestFolder("host-link-loop");
    // A link may be made before its target exists, so A can point to B first. The targets are bare
    // names, resolved in the folder that holds the links, so each leads to the other and neither
    // to a file.
    std::filesystem::create_symlink("B.Plugin.so", folder / "A.Plugin.so");
    std::filesystem::create_symlink("A.Plugin.so", folder / "B.Plugin.so");
    const HostResult run = host("--plugins '" + folder.string() + "' -e 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("plug-in 'A': '" + (folder / "A.Plugin.so").string() +
                                   "' is a loop of symbolic links"));
    // Following such a link fails much as it does for a missing file, but the name is there in the
    // folder, so "no such file" would send the user looking for the wrong thing.
    EXPECT_THAT(run.out, Not(HasSubstr("no such file")));
    std::filesystem::remove_all(folder);
}

// Output that cannot be written is a failed run, said on standard error.
TEST(HostRun, AFullStandardOutputIsExitStatus1) {
    // The three runs write by different routes: a script's print, a menu action's output and the
    // host's own listing. Each has to notice the failed write.
    for (const char* arguments : {"-e 'print(\"x\")'", "--menu '&Demo action'", "--list"}) {
        SCOPED_TRACE(arguments);
        // The order of the redirections matters: standard error is first sent to the pipe the test
        // reads, and only then is standard output moved to /dev/full. The other way round, both
        // would go to the device and the message would be lost. Writes to /dev/full fail as on a
        // full disk.
        const HostResult run = host(arguments, "2>&1 >/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out,
                    HasSubstr("plugin-host: cannot write to standard output: No space left"));
    }
}
