/*
 * Runs small scripts in a ScriptEngine and checks what comes out of it: the result with its value,
 * message and frames, the lines given to the output sink, and the note style that the demo command
 * writes. Every test has an engine of its own with the Demo module bound, while the note style is
 * shared by the process and so is reset before each test. Within a test the engine keeps its
 * globals from run to run, even after a run that failed, and several tests read in a later run
 * what an earlier one left. The limits, the interrupt and the busy handler stay set on the engine
 * too, so the order of those calls matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include <cstdio>
#include <fstream>

#include "notes/NoteStyle.h"
#include "notes/SetNoteProperties.h"
#include "platform/base/Sanitizers.h"
#include "platform/framework/TextCodec.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/Watchdog.h"
#include "tests/commands/ProbeCommand.h"

namespace {

using Dorv::Demo::NoteStyle;
using Dorv::Demo::NoteStyleRecord;
using dorv::script::ScriptEngine;
using dorv::script::ScriptResult;
using DorvCore::RGBAColor;
using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

// Handed to the module as a callback. Each command goes in as a sample instance together with the
// function that makes further ones; the sample is a temporary that lives until its Register call
// returns.
void RegisterDemo(VELStrongModule& module) {
    using namespace Dorv::Demo;
    module.Register(*MakeSetNoteProperties(), &MakeSetNoteProperties);
    module.Register(*MakeSetNotePropertiesOptions(), &MakeSetNotePropertiesOptions);
    Probes::RegisterProbes(module);
}

// Builds a new module at each call, so that a test can offer the engine a second one under the
// same short name. The third argument, "Demo", is that short name and the global object through
// which scripts reach the commands.
std::shared_ptr<VELStrongModule> MakeDemo() {
    auto module = std::make_shared<VELStrongModule>("Demo_ScriptStrongCommands",
                                                    L"Demo_ScriptStrongCommands module", "Demo",
                                                    &RegisterDemo, nullptr);
    module->Initialize();
    return module;
}

class ScriptEngineTest : public ::testing::Test {
protected:
    // The style outlives a test, so without the reset a font or frame set by one test would be
    // seen by the next. The assertion is fatal: if the module is refused, the test's body does not
    // run.
    void SetUp() override {
        NoteStyle() = NoteStyleRecord();
        m_engine.SetOutputSink([this](const std::wstring& line) { m_output.push_back(line); });
        ASSERT_TRUE(m_engine.RegisterScriptModule(MakeDemo(), nullptr));
    }
    // Runs code that must succeed and returns its completion value.
    std::string Run(const std::string& code) {
        // The name given here is what error messages carry as the file. A failed run is recorded
        // but does not end the test, and the value is returned all the same.
        const ScriptResult result = m_engine.RunString(code, "test.js");
        EXPECT_TRUE(result.ok) << result.message;
        return result.value;
    }
    ScriptEngine m_engine;
    // What scripts print, in order. Tests that print in several steps clear it between them.
    std::vector<std::wstring> m_output;
};

// The forms are positional arguments, a plain object last, and an options object last. The calls
// build on each other: what one leaves out must still hold the value an earlier one set.
TEST_F(ScriptEngineTest, SetNotePropertiesInItsThreeCallForms) {
    // Colours are packed as alpha, red, green, blue from the top byte down: 0xFFFF0000 is alpha
    // 255, red 255, green 0, blue 0, which RGBAColor takes with the alpha last.
    EXPECT_EQ(Run("Demo.SetNoteProperties('DejaVu Sans', 0xFFFF0000)"), "true");
    EXPECT_EQ(NoteStyle().font, L"DejaVu Sans");
    EXPECT_EQ(NoteStyle().textColor, RGBAColor(255, 0, 0, 255));

    EXPECT_EQ(Run("Demo.SetNoteProperties('Mono', {hasFrame: true})"), "true");
    EXPECT_EQ(NoteStyle().font, L"Mono");
    EXPECT_TRUE(NoteStyle().framed);
    EXPECT_EQ(NoteStyle().textColor, RGBAColor(255, 0, 0, 255));

    EXPECT_EQ(Run("var o = new Demo.SetNotePropertiesOptions(); o.textDir = 3;"
                  "Demo.SetNoteProperties('Mono', o)"),
              "true");
    EXPECT_EQ(NoteStyle().textDirection, 3);
    EXPECT_TRUE(NoteStyle().framed); // left out, so kept
}

// An alpha of 128 or more sets the top bit of the 32. Shifted down as a signed number, 0x80 would
// come out with ones above it instead of as 128.
TEST_F(ScriptEngineTest, ColoursWithAlphaFrom128UnpackWithoutSignExtension) {
    Run("Demo.SetNoteProperties('x', 0x80FF0000, false, 1, 2, 0x90123456)");
    EXPECT_EQ(NoteStyle().textColor, RGBAColor(255, 0, 0, 128));
    // The four bytes of 0x90123456 all differ, so a swapped channel would show: alpha 0x90, red
    // 0x12, green 0x34, blue 0x56.
    EXPECT_EQ(NoteStyle().frameColor, RGBAColor(0x12, 0x34, 0x56, 0x90));
    // The same 32 bits may come as a negative number: 4294967296 - 16711936 = 4278255360, which is
    // 0xFF00FF00.
    Run("Demo.SetNoteProperties('x', -16711936)"); // 0xFF00FF00 as a signed int
    EXPECT_EQ(NoteStyle().textColor, RGBAColor(0, 255, 0, 255));
}

// Fourteen faulty calls run in one script, each in its own try. A call that wrongly succeeds
// prints 'no error' in its place, so the lines still match up with the calls one to one.
TEST_F(ScriptEngineTest, BadInputIsACatchableOneLineErrorAndTheEngineGoesOn) {
    Run(R"JS(
        var calls = [
            function () { Demo.SetNoteProperties('x', 1, true, 2.5); },
            function () { Demo.SetNoteProperties('x', 1, true, '2'); },
            function () { Demo.SetNoteProperties(); },
            function () { Demo.SetNoteProperties('x', null, true, 1, 2, null, 7); },
            function () { Demo.SetNoteProperties('x', {size: 3}); },
            function () { Demo.SetNoteProperties('x', {hasFrame: 1}); },
            function () { Demo.Probe('x', {ids: [1, -1]}); },
            function () { Demo.Probe('x', 13); },
            function () { Demo.Probe('x', 14); },
            function () { Demo.Probe({}, 'x'); },
            function () { var o = new Demo.SetNotePropertiesOptions(); o.nope = 1; },
            function () { var o = new Demo.SetNotePropertiesOptions(); o.textUp = 1.5; },
            function () { Demo.Probe('x', new Demo.SetNotePropertiesOptions()); },
            function () { Demo.help('Nope'); }
        ];
        calls.forEach(function (call) {
            try { call(); print('no error'); } catch (e) { print(e.message); }
        });
    )JS");
    // In the order of the calls above. The text names the command, or the options type when an
    // unknown option is assigned, then the argument and the value as it was given: a string keeps
    // its quotes, so "2" and 2 can be told apart.
    const std::vector<std::wstring> expected{
        L"SetNoteProperties: argument 'textDir' expects an int, got 2.5",
        L"SetNoteProperties: argument 'textDir' expects an int, got \"2\"",
        L"SetNoteProperties: missing required argument 'font': expects a string, got nothing",
        L"SetNoteProperties: too many arguments: takes at most 6 positional, got 7",
        L"SetNoteProperties: unknown argument 'size' (takes font, textColor, hasFrame, textDir, "
        L"textUp, frameColor), got 3",
        L"SetNoteProperties: argument 'hasFrame' expects a bool, got 1",
        L"Probe: argument 'ids' expects an array of non-negative integers, got [1, -1]",
        L"Probe: unlucky count",
        L"Probe: zep says no",
        L"Probe: argument 1 is an object, which no argument takes (named arguments go in a last "
        L"object)",
        L"SetNotePropertiesOptions: unknown option 'nope' (takes font, textColor, hasFrame, "
        L"textDir, textUp, frameColor), got 1",
        L"SetNoteProperties: argument 'textUp' expects an int, got 1.5",
        L"Probe: expects a ProbeOptions object, got a SetNotePropertiesOptions object",
        L"Demo: unknown command 'Nope'",
    };
    EXPECT_EQ(m_output, expected);
    // Most of the calls had a good font, 'x', beside the bad argument. It is still empty, so a
    // refused call writes none of its arguments.
    EXPECT_EQ(NoteStyle().font, L"");
    EXPECT_EQ(Run("Demo.SetNoteProperties('after')"), "true");
}

TEST_F(ScriptEngineTest, UncaughtErrorsReportFileAndLine) {
    // The position is that of the method's name in the second line: "Demo." takes columns 1 to 5,
    // so SetNoteProperties begins at 6.
    ScriptResult result =
        m_engine.RunString("var a = 1;\nDemo.SetNoteProperties('x', 1, true, 2.5);", "notes.js");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "notes.js:2:6: SetNoteProperties: argument 'textDir' expects an "
                              "int, got 2.5");
    result = m_engine.RunString("\n\nvar = ;", "broken.js");
    EXPECT_FALSE(result.ok);
    // Finding the text at index 0 makes this a test of how the message begins; the words after
    // SyntaxError are left open.
    EXPECT_EQ(result.message.rfind("broken.js:3:5: SyntaxError", 0), 0u) << result.message;
    // A thrown value need not be an Error: a string is reported as its own text, at the place of
    // the throw.
    result = m_engine.RunString("throw 'plain';", "t.js");
    EXPECT_EQ(result.message, "t.js:1:1: plain");
    // With no script read there is no line to name, so the message has the path alone.
    result = m_engine.RunFile("/nonexistent/script.js");
    EXPECT_EQ(result.message, "/nonexistent/script.js: cannot read the script");
    EXPECT_EQ(Run("1 + 1"), "2");
}

TEST_F(ScriptEngineTest, RunsFiles) {
    const std::string path = ::testing::TempDir() + "script_engine_test.js";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // RunFile opens it.
    std::ofstream(path) << "print('from file');\nDemo.SetNoteProperties('File');\n";
    EXPECT_TRUE(m_engine.RunFile(path).ok);
    EXPECT_EQ(NoteStyle().font, L"File");
    EXPECT_EQ(m_output, std::vector<std::wstring>{L"from file"});
    std::remove(path.c_str());
}

// An options object begins with the target's present values, not with fixed defaults, hence the
// direction set from C++ before the script runs.
TEST_F(ScriptEngineTest, OptionsObjectsReadTheirTargetAndRefuseOtherCommands) {
    NoteStyle().textDirection = 5;
    // join() writes both an empty string and null as nothing, which is why font and textColor look
    // alike here. The JSON in the next check tells them apart: "" for the font, null for the
    // colour.
    EXPECT_EQ(Run("var o = new Demo.SetNotePropertiesOptions(); [o.textDir, o.font, o.textColor, "
                  "typeof o.toString].join(',')"),
              "5,,,function");
    // Keys come in the order of the command's arguments. 'in' knows the option names and refuses
    // others, and toString, though it can be read, is not listed as a key.
    EXPECT_EQ(
        Run("var o = new Demo.SetNotePropertiesOptions(); o.hasFrame = true;"
            "[Object.keys(o).join(' '), 'textUp' in o, 'nope' in o, JSON.stringify(o)].join(';')"),
        "font textColor hasFrame textDir textUp frameColor;true;false;"
        "{\"font\":\"\",\"textColor\":null,\"hasFrame\":true,\"textDir\":5,"
        "\"textUp\":2,\"frameColor\":null}");
    // Makes many options objects in a row, with all but the last dropped, before one more is used.
    Run("for (var i = 0; i < 200; i++) { var p = new Demo.ProbeOptions(); p.count = i; }");
    // The type may be called without new, and the object may be the sole argument, with the label
    // inside it. The id is 2^64 - 1, past the 2^53 up to which a script's number holds every
    // integer, so it goes as a string.
    EXPECT_EQ(Run("var p = Demo.ProbeOptions(); p.label = 'via'; p.ids = ['18446744073709551615'];"
                  "Demo.Probe(p)"),
              "true");
}

TEST_F(ScriptEngineTest, HelpAndPrintWriteToTheSink) {
    Run("Demo.help('SetNoteProperties'); print('a', 1, true);");
    // Fatal, since front() and back() need a filled vector. Three lines mean at least two of help
    // before the one from print.
    ASSERT_GE(m_output.size(), 3u);
    EXPECT_EQ(m_output.front(), L"  Demo.SetNoteProperties(font, [textColor], [hasFrame], "
                                L"[textDir], [textUp], [frameColor], {options}) -> bool");
    EXPECT_EQ(m_output.back(), L"a 1 true");
    m_output.clear();
    Run("Demo.help()");
    ASSERT_FALSE(m_output.empty());
    EXPECT_EQ(m_output.front(), L"Demo (Demo_ScriptStrongCommands): Demo_ScriptStrongCommands "
                                L"module");
}

// The script is pieced together from raw and ordinary literals because a raw literal would leave
// \xC3 and the other byte escapes as written. The bytes are UTF-8 for U+00E9 and U+1F600.
TEST_F(ScriptEngineTest, StringsCrossAsUtf16) {
    // Escapes in the script, and UTF-8 in the source text.
    Run(R"JS(Demo.SetNoteProperties('\u00dcn\u00ef \ud83d\ude00'); print(')JS"
        "\xC3\xA9\xF0\x9F\x98\x80"
        R"JS(');)JS");
    // A wide string holds one UTF-16 unit in each wchar_t, even where wchar_t has 32 bits, so
    // U+1F600 is expected as the pair D83D, DE00 and not as a single character.
    EXPECT_EQ(NoteStyle().font,
              std::wstring(L"\u00dcn\u00ef ") + wchar_t(0xD83D) + wchar_t(0xDE00));
    ASSERT_EQ(m_output.size(), 1u);
    EXPECT_EQ(m_output[0], std::wstring(L"\u00e9") + wchar_t(0xD83D) + wchar_t(0xDE00));
    // Results leave the engine as UTF-8: the one unit 20AC becomes three bytes.
    EXPECT_EQ(Run(R"JS(var o = new Demo.SetNotePropertiesOptions(); o.font = '\u20ac'; o.font)JS"),
              "\xE2\x82\xAC");
}

TEST_F(ScriptEngineTest, HostFunctionsTakeValuesAndReportErrors) {
    // Adds up numbers and, one level deep, the items of arrays. Anything else throws, and the
    // engine turns the C++ exception into a script error whose message is the exception's text.
    m_engine.AddHostFunction("Host", "sum", [](const std::vector<WeakValue>& arguments) {
        double total = 0;
        for (const WeakValue& v : arguments) {
            if (v.IsArray()) {
                for (const WeakValue& item : v.AsArray())
                    total += item.AsNumber();
            } else if (!v.IsNumber()) {
                throw std::invalid_argument("Host.sum: expects numbers, got " + v.Describe());
            } else {
                total += v.AsNumber();
            }
        }
        return WeakValue::FromNumber(total);
    });
    m_engine.AddHostFunction("Host", "name", [](const std::vector<WeakValue>&) {
        return WeakValue::FromString(L"host");
    });
    // 1 + 2 + 3 + 4, given back as a double but shown without a decimal part.
    EXPECT_EQ(Run("Host.sum(1, 2, [3, 4])"), "10");
    EXPECT_EQ(Run("Host.name()"), "host");
    EXPECT_EQ(Run("try { Host.sum('a') } catch (e) { e.message }"),
              "Host.sum: expects numbers, got \"a\"");
    // This wording is not the function's own: a plain object is refused while the arguments are
    // converted, before the function is called.
    EXPECT_EQ(Run("try { Host.sum({}) } catch (e) { e.message }"),
              "argument 1 is an object, which this function does not take");
}

// A module becomes a global object, so its short name must be free and one that a script can write
// as an identifier.
TEST_F(ScriptEngineTest, RefusesModulesItCannotBind) {
    EXPECT_FALSE(m_engine.RegisterScriptModule(MakeDemo(), nullptr)); // "Demo" is taken
    EXPECT_FALSE(m_engine.RegisterScriptModule(nullptr, nullptr));
    // Scripts already have a global function print, which a module of that name would hide.
    auto printModule = std::make_shared<VELStrongModule>("P", L"", "print", nullptr, nullptr);
    EXPECT_FALSE(m_engine.RegisterScriptModule(printModule, nullptr));
    // A script would read a-b as a subtraction.
    auto badName = std::make_shared<VELStrongModule>("B", L"", "a-b", nullptr, nullptr);
    EXPECT_FALSE(m_engine.RegisterScriptModule(badName, nullptr));
    // The refused modules leave no trace in the list. The size is checked fatally because the next
    // line indexes it.
    ASSERT_EQ(m_engine.GetModules().size(), 1u);
    EXPECT_EQ(m_engine.GetModules()[0]->GetShortName(), "Demo");
}

} // namespace

namespace {

// Memory the whole process holds, not the engine alone, in whole megabytes rounded down. Tests
// therefore compare it with an earlier reading and not with a fixed figure.
std::size_t ResidentMegabytes() {
    return dorv::script::Watchdog::ResidentBytes() >> 20;
}

// What counts is the kind of object, not its properties: the Style instance has a font of its own
// and is refused like the date, the pattern and the map. An object with no prototype at all counts
// as plain.
TEST_F(ScriptEngineTest, OnlyPlainObjectsAndOptionsObjectsAreNamedArguments) {
    Run(R"JS(
        const last = [new Date(0), /x/, new (class Style { constructor() { this.font = 'c'; } })(),
                      new Map([['font', 'm']])];
        for (const value of last) {
            try { Demo.SetNoteProperties('x', value); print('no error'); }
            catch (e) { print(e.message); }
        }
        print(Demo.SetNoteProperties(Object.assign(Object.create(null), {font: 'bare'})));
    )JS");
    // Arguments are numbered from 1, so the object after 'x' is argument 2.
    const std::wstring refused = L"SetNoteProperties: argument 2 is an object, which no argument "
                                 L"takes (named arguments go in a last object)";
    EXPECT_EQ(m_output, std::vector<std::wstring>({refused, refused, refused, refused, L"true"}));
    EXPECT_EQ(NoteStyle().font, L"bare");
}

TEST_F(ScriptEngineTest, DroppedOptionsObjectsRunInFlatMemory) {
    if (dorv::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer holds freed memory in quarantine";
    // Kept alive, each would take a kilobyte or more: 80,000 more than 80 MB.
    const char* const drop =
        "for (let i = 0; i < 80000; i++) { const o = new Demo.ProbeOptions(); o.count = i; }";
    // The first round lets the heap grow to its working size, so that the second measures only
    // what dropped objects leave behind.
    Run(drop);
    const std::size_t before = ResidentMegabytes();
    Run(drop);
    // Kept objects would add some 80 MB, well over the 30 allowed for noise. The allowance is
    // added to the earlier reading because the sizes are unsigned, and a difference would wrap if
    // memory had shrunk.
    EXPECT_LT(ResidentMegabytes(), before + 30);
}

TEST_F(ScriptEngineTest, AScriptPastTheMemoryLimitStopsAndTheEngineGoesOn) {
    // The limit is on what the process holds, which depends on the tests run before, so it is set
    // 200 MB above the present figure. The shift turns megabytes back into bytes.
    m_engine.SetMemoryLimit((ResidentMegabytes() + 200) << 20);
    const ScriptResult result = m_engine.RunString(
        "var kept = [];\nfor (;;) kept.push(new Array(1e6).fill(1));", "hungry.js");
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.message, testing::StartsWith("hungry.js:2:"));
    EXPECT_THAT(result.message, testing::HasSubstr("out of memory"));
    // A catch does not keep it from stopping.
    EXPECT_FALSE(m_engine
                     .RunString("try { for (;;) kept.push(new Array(1e6).fill(1)); } "
                                "catch (e) { print('caught'); }")
                     .ok);
    // Begun past the limit, a run that lets go of what the process holds goes on, however long
    // it takes (the watchdog samples every few milliseconds).
    EXPECT_EQ(Run("kept = null; const t0 = Date.now(); while (Date.now() - t0 < 100); 6 * 7"),
              "42");
    // Neither 'caught' nor anything else was printed, so the stop passed through the script's
    // catch.
    EXPECT_TRUE(m_output.empty());
}

TEST_F(ScriptEngineTest, TimeLimitAndInterruptStopARunWithOneLineError) {
    m_engine.SetTimeLimit(0.2);
    // n is declared at the top level and outlives the stopped run; the last run of this test reads
    // it.
    ScriptResult result = m_engine.RunString("let n = 0;\nwhile (true) n++;", "spin.js");
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.message, testing::StartsWith("spin.js:2:"));
    EXPECT_THAT(result.message, testing::HasSubstr("interrupted"));
    // What the stopped script queued stops as well, and the engine takes the next run.
    result = m_engine.RunString("Promise.resolve().then(() => { for (;;); }); 1");
    // The script itself ends at once with 1, but its queued callback spins. Running the queue is
    // part of the run, so the time limit covers it and the run fails.
    EXPECT_FALSE(result.ok);
    // Zero lifts the limit, so that the interrupt alone can end the next run.
    m_engine.SetTimeLimit(0);
    // Waits until the run has begun, as an interrupt sent earlier might find nothing to stop, then
    // gives the script 50 ms to get into its loop.
    std::thread interrupter([this] {
        while (!m_engine.IsRunning())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_engine.Interrupt();
    });
    result = m_engine.RunString("try { for (;;) {} } catch (e) { print('caught'); }", "i.js");
    // Joined before the checks, so the thread is finished before the engine is used again.
    interrupter.join();
    // The column is left open, since the stop may find the loop at any point. As with the time
    // limit, the catch does not run.
    EXPECT_THAT(result.message, testing::MatchesRegex("i\\.js:1:[0-9]+: interrupted"));
    EXPECT_EQ(Run("n > 0"), "true");
    EXPECT_TRUE(m_output.empty());
}

// What import() asked for goes with a run that was stopped: the next run does not load it.
TEST_F(ScriptEngineTest, AStoppedRunsImportsGoWithIt) {
    const std::string path = ::testing::TempDir() + "script_engine_imported.mjs";
    // The module has to exist and print, or an import wrongly carried over would leave nothing to
    // see.
    std::ofstream(path) << "print('module ran');\n";
    m_engine.SetTimeLimit(0.2);
    const ScriptResult stopped =
        m_engine.RunString("import('" + path + "').then(() => print('imported')); for (;;);");
    EXPECT_THAT(stopped.message, testing::HasSubstr("interrupted"));
    m_engine.SetTimeLimit(0);
    // A request left over from the stopped run would be served here and print 'module ran'.
    EXPECT_EQ(Run("'next'"), "next");
    // The streamed text is evaluated only when the check fails, and then the vector has a first
    // line.
    EXPECT_TRUE(m_output.empty()) << dorv::framework::Utf16ToUtf8(m_output.front());
    // The counterpart: in a run that is not stopped the same import is loaded, and its callback
    // runs before the run returns. The value is still that of the script's last expression.
    EXPECT_EQ(Run("import('" + path + "').then(() => print('imported')); 1"), "1");
    EXPECT_EQ(m_output, (std::vector<std::wstring>{L"module ran", L"imported"}));
    std::remove(path.c_str());
}

// A time limit past what the clock can count to counts as its most, and stops nothing early.
TEST_F(ScriptEngineTest, AHugeTimeLimitDoesNotStopARun) {
    // In nanoseconds, 9.3e9 seconds is 9.3e18, just past the 9.22e18 that a signed 64-bit count
    // can hold. The other two are far beyond it, and infinity cannot be converted at all.
    for (const double seconds : {9.3e9, 1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(seconds);
        m_engine.SetTimeLimit(seconds);
        // The loop is long enough for a deadline that had wrapped into the past to be noticed.
        const ScriptResult result =
            m_engine.RunString("var t = 0; for (let i = 0; i < 3e7; i++) t += i % 7; t > 0");
        EXPECT_TRUE(result.ok) << result.message;
    }
}

// A window keeps answering while a script runs: the busy handler is called at a steady pace on
// the engine's thread, may stop the run, and cannot start another.
TEST_F(ScriptEngineTest, ABusyHandlerIsCalledWhileARunGoesOnAndMayStopIt) {
    int calls = 0;
    std::string nested;
    // The handler uses the engine in both ways open to it: its first call tries a nested run,
    // whose refusal is kept for later, and its fifth asks for the stop. The pace is in seconds, so
    // a call comes about every 10 ms.
    m_engine.SetBusyHandler(
        [&] {
            if (++calls == 1)
                nested = m_engine.RunString("print('inside')").message;
            if (calls == 5)
                m_engine.Interrupt();
        },
        0.01);
    const ScriptResult result =
        m_engine.RunString("let spins = 0;\nwhile (true) spins++;", "busy.js");
    EXPECT_THAT(result.message, testing::MatchesRegex("busy\\.js:2:[0-9]+: interrupted"));
    // At least five, since another tick may come between the request and the moment the loop gives
    // way.
    EXPECT_GE(calls, 5);
    EXPECT_THAT(nested, testing::HasSubstr("a script is running"));
    EXPECT_TRUE(m_output.empty());
    // Between runs, and for a run too short for a tick, it is not called.
    const int after = calls;
    EXPECT_EQ(Run("spins > 0"), "true");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, after);
    m_engine.SetBusyHandler(nullptr, 0.01);
    m_engine.SetTimeLimit(0.1);
    // This run lasts about 0.1 s, long enough for several ticks, so an unchanged count shows that
    // the null handler took the old one's place.
    EXPECT_FALSE(m_engine.RunString("for (;;);").ok);
    EXPECT_EQ(calls, after);
}

TEST_F(ScriptEngineTest, UncaughtErrorsNameTheScriptsOwnFramesOnly) {
    const ScriptResult result =
        m_engine.RunString("function inner() { Demo.SetNoteProperties(); }\n"
                           "function outer() { [1].forEach(() => inner()); }\n"
                           "outer();",
                           "frames.js");
    // The message points to the innermost place in the script: after 19 characters of the
    // function's head, "Demo." fills columns 20 to 24.
    EXPECT_EQ(result.message, "frames.js:1:25: SetNoteProperties: missing required argument "
                              "'font': expects a string, got nothing");
    // Innermost first. The built-in forEach and the native command have no entry; "outer/<" is the
    // arrow function inside outer, and the last entry, the script's top level, has no name.
    EXPECT_EQ(result.frames,
              (std::vector<std::string>{"inner (frames.js:1:25)", "outer/< (frames.js:2:38)",
                                        "outer (frames.js:2:24)", "frames.js:3:1"}));
    // A promise rejected without a handler fails its run.
    EXPECT_EQ(m_engine.RunString("Promise.reject(new TypeError('late'))", "p.js").message,
              "p.js:1:16: TypeError: late");
    // The error comes after an await, when the script's own text has already finished, and still
    // fails the run. A plain Error shows its message alone, while the TypeError above keeps its
    // type.
    EXPECT_EQ(
        m_engine.RunString("(async () => { await null; throw new Error('after'); })()", "a.js")
            .message,
        "a.js:1:34: after");
}

TEST_F(ScriptEngineTest, PromptEntriesShowValuesAndKnowWhenTheyAreComplete) {
    // False means that more lines could still complete the text, as with an open brace or
    // template, so a prompt should go on reading.
    EXPECT_FALSE(m_engine.IsCompilableUnit("function f() {"));
    EXPECT_FALSE(m_engine.IsCompilableUnit("const s = `open"));
    EXPECT_TRUE(m_engine.IsCompilableUnit("function f() {\n  return 1;\n}"));
    EXPECT_TRUE(m_engine.IsCompilableUnit("var = ;")); // an error, not a longer unit
    // An entry's value is shown as the console shows a value inside an object, with quotes round a
    // string, where RunString gives the bare text.
    EXPECT_EQ(m_engine.RunEntry("'a' + 1").value, "'a1'");
    EXPECT_EQ(m_engine.RunEntry("new Demo.SetNotePropertiesOptions()").value,
              "SetNotePropertiesOptions {\n  font: '',\n  textColor: null,\n  hasFrame: false,\n"
              "  textDir: 1,\n  textUp: 2,\n  frameColor: null\n}");
    EXPECT_EQ(m_engine.RunEntry("Promise.resolve(7)").value, "Promise { 7 }");
    // Completions repeat the whole dotted text typed so far, not just the missing end.
    EXPECT_EQ(
        m_engine.Completions("Demo.Set"),
        (std::vector<std::string>{"Demo.SetNoteProperties", "Demo.SetNotePropertiesOptions"}));
    EXPECT_EQ(m_engine.Completions("Dem"), std::vector<std::string>{"Demo"});
    // The name before the last dot has no value here, which gives an empty list and not an error.
    EXPECT_EQ(m_engine.Completions("Demo.nothing.x"), std::vector<std::string>{});
}

// Entries' let and const names complete as var names do, and so do their members; one left
// uninitialised by an entry that failed gives its name but no members.
TEST_F(ScriptEngineTest, CompletionKnowsLetAndConstNamesOfEarlierEntries) {
    ASSERT_TRUE(
        m_engine.RunString("let carLength = 4; const carParts = {wheels: 4, doors: 2};", "a.js")
            .ok);
    // The name is read before its own declaration, which throws. The binding then exists for good
    // but has no value.
    EXPECT_FALSE(m_engine.RunString("carLater; let carLater = 1;", "b.js").ok);
    // Sorted by name and not by age: carLater was declared last and comes first.
    EXPECT_EQ(m_engine.Completions("car"),
              (std::vector<std::string>{"carLater", "carLength", "carParts"}));
    EXPECT_EQ(m_engine.Completions("carParts.w"), std::vector<std::string>{"carParts.wheels"});
    // Reading the unset name throws in JavaScript, so asking for its members has to end in an
    // empty list.
    EXPECT_EQ(m_engine.Completions("carLater.t"), std::vector<std::string>{});
    // toFixed is not the number's own property; it is found on the prototype.
    EXPECT_EQ(m_engine.Completions("carLength.toFix"),
              std::vector<std::string>{"carLength.toFixed"});
}

TEST_F(ScriptEngineTest, ConsoleShowsValuesAsNodeDoes) {
    struct Case {
        const char* code;
        const wchar_t* shown;
    };
    // Among the rules covered: objects deeper than two levels shrink to [Object], a string with an
    // apostrophe takes double quotes, long number lists are set in aligned columns, and a proxy
    // shows its target without calling its traps. %d keeps 42.5 while %i cuts 7.9 to 7, and
    // arguments left over are appended. The last object's entries come to 79 characters before
    // commas and braces, so they go one to a line.
    const Case cases[] = {
        {"console.log('plain', 'strings', 1, -0, 2n)", L"plain strings 1 -0 2n"},
        {"console.log(['it\\'s', \"q\\\"\", 'a\\nb'])", L"[ \"it's\", 'q\"', 'a\\nb' ]"},
        {"console.log({a: {b: {c: {d: 1}}}, 'k-y': undefined, [Symbol('s')]: null})",
         L"{ a: { b: { c: [Object] } }, 'k-y': undefined, [Symbol(s)]: null }"},
        {"const c = {name: 'c'}; c.self = c; c.list = [c]; console.log(c)",
         L"<ref *1> { name: 'c', self: [Circular *1], list: [ [Circular *1] ] }"},
        {"console.log([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, "
         "22, 23, 24, 25, 26, 27])",
         L"[\n   1,  2,  3,  4,  5,  6,  7,  8,\n   9, 10, 11, 12, 13, 14, 15, 16,\n  17, 18, 19, "
         L"20, 21, 22, 23, 24,\n  25, 26, 27\n]"},
        {"console.log(new Map([['k', [1]]]), new Set(['s']), [ , 1], [])",
         L"Map(1) { 'k' => [ 1 ] } Set(1) { 's' } [ <1 empty item>, 1 ] []"},
        {"console.log(function f() {}, () => 1, class A {}, class B extends Array {})",
         L"[Function: f] [Function (anonymous)] [class A] [class B extends Array]"},
        {"console.log(new Date(0), /a+/g, new (class Point { constructor() { this.x = 1; } }))",
         L"1970-01-01T00:00:00.000Z /a+/g Point { x: 1 }"},
        {"console.log('%s is %d years and %i, %j', 'Bob', 42.5, 7.9, {a: 1}, 'extra')",
         L"Bob is 42.5 years and 7, {\"a\":1} extra"},
        {"console.log(Object.create(null), new Proxy({p: 1}, {get: () => 'trap'}))",
         L"[Object: null prototype] {} { p: 1 }"},
        {"console.log({s: 'x'.repeat(20), t: 'y'.repeat(20), u: 'z'.repeat(20), v: 1})",
         L"{\n  s: 'xxxxxxxxxxxxxxxxxxxx',\n  t: 'yyyyyyyyyyyyyyyyyyyy',\n  u: "
         L"'zzzzzzzzzzzzzzzzzzzz',\n  v: 1\n}"},
    };
    for (const Case& c : cases) {
        m_output.clear();
        // All cases run in one engine, so a top-level const stays declared: a second case
        // declaring c would fail.
        Run(c.code);
        std::wstring joined;
        // Joined with line breaks, so the expected text can be written as one string however the
        // sink was given the lines.
        for (const std::wstring& line : m_output)
            joined += (joined.empty() ? L"" : L"\n") + line;
        EXPECT_EQ(joined, c.shown) << c.code;
    }
}

} // namespace

namespace {

TEST_F(ScriptEngineTest, AHostFunctionMayRunScriptAndTheOuterRunKeepsItsLimits) {
    // Unlike the busy handler, a host function is called by the script itself and may start a run.
    // A failed inner run comes back as text and does not throw into the outer script. Strings
    // arrive in UTF-16 and scripts are taken in UTF-8, hence the conversions both ways.
    m_engine.AddHostFunction("Host", "run", [this](const std::vector<WeakValue>& arguments) {
        const ScriptResult inner = m_engine.RunString(
            dorv::framework::Utf16ToUtf8(arguments.at(0).AsString()), "inner.js");
        return WeakValue::FromString(
            dorv::framework::Utf8ToUtf16(inner.ok ? inner.value : inner.message));
    });
    EXPECT_EQ(Run("Host.run('6 * 7') + ' ' + Host.run('throw new Error(\"no\")')"),
              "42 inner.js:1:7: no");
    m_engine.SetTimeLimit(0.2);
    // The inner run finishes before the loop starts. If its end cleared the outer run's deadline,
    // the loop would go on for ever.
    const ScriptResult result = m_engine.RunString("Host.run('1'); for (;;) {}", "outer.js");
    EXPECT_THAT(result.message, testing::HasSubstr("interrupted"));
}

} // namespace
