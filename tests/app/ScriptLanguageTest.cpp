// Today's JavaScript through plugin-host -e and module files: each row a snippet and what it
// must print.
#include "tests/app/HostProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using testing::HasSubstr;

namespace {

using dorv::test::host;
using Outcome = dorv::test::HostResult;

// The text as one single-quoted shell word.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // The shell has no escape inside single quotes, so a quote in the text closes the word, adds
    // an escaped quote and opens the word again: it's becomes 'it'\''s'. Every other character
    // passes as it is, so newlines, backticks and dollar signs reach the host unexpanded.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// One row: name becomes the test's suffix, code is the argument of -e, and printed is the whole
// expected output, down to the last newline.
struct Snippet {
    const char* name;
    const char* code;
    const char* printed;
};

// Values are chosen so that a half-working feature prints something else. In the first row f(1)
// takes b = 2 from the default and x = 1 from outside, giving 4. AsyncAwait expects 'first' before
// 'awaited 5', because code after an await runs only once the script's synchronous part is done.
// The RangeError row expects column 13 because console.log( fills the first twelve columns and new
// starts right after.
const Snippet kSnippets[] = {
    {"LetConstAndArrows", "let x = 1; const f = (a, b = 2) => a + b + x; print(f(1))", "4\n"},
    {"TemplateLiterals", "const who = 'box'; print(`${who}/${1 + 1}`)", "box/2\n"},
    {"Destructuring", "const {a, b: [c, ...d]} = {a: 1, b: [2, 3, 4]}; print(a, c, d.length)",
     "1 2 2\n"},
    {"SpreadAndRest", "const m = (...n) => Math.max(...n); print(m(...[3, 9, 4]))", "9\n"},
    {"Classes",
     "class A { #v = 2; static k = 'A'; get v() { return this.#v; } } "
     "class B extends A { twice() { return super.v * 2; } } print(new B().twice(), B.k)",
     "4 A\n"},
    {"ForOfMapSet",
     "const m = new Map([['a', 1], ['b', 2]]); let s = 0; for (const [, v] of m) s += v; "
     "print(s, new Set([1, 1, 2]).size)",
     "3 2\n"},
    {"OptionalChainingAndNullish", "const o = {p: null}; print(o.p?.q, o.p ?? 'dflt', o.r?.())",
     "undefined dflt undefined\n"},
    {"IncludesEntriesAndAt",
     "print([1, 2].includes(2), JSON.stringify(Object.entries({a: 1})), [5, 6].at(-1))",
     "true [[\"a\",1]] 6\n"},
    {"AsyncAwait",
     "const wait = (v) => new Promise((r) => Promise.resolve().then(() => r(v))); "
     "(async () => { const v = await wait(5); print('awaited', v); })(); print('first')",
     "first\nawaited 5\n"},
    {"ConsoleLogOfAnObject",
     "console.log({name: 'box/front', renderId: [1, 1], deep: {a: {b: {}}}})",
     "{ name: 'box/front', renderId: [ 1, 1 ], deep: { a: { b: {} } } }\n"},
    {"ConsoleLogOfACyclicArray", "const a = [1, 'two']; a.push(a); console.log(a)",
     "<ref *1> [ 1, 'two', [Circular *1] ]\n"},
    {"ConsoleLogOfAnError", "console.log(new RangeError('out of range'))",
     "RangeError: out of range\n    at <-e>:1:13\n"},
    {"ConsoleLevelsAndFormat", "console.info('%s=%d', 'n', 3); console.warn([]); console.error({})",
     "n=3\n[]\n{}\n"},
    {"EntitiesAsObjects", "const [{name, renderId}] = Host.entities(); console.log(name, renderId)",
     "box/front [ 1, 1 ]\n"},
};

class ScriptLanguage : public testing::TestWithParam<Snippet> {};

// The comparison is exact, so a stray warning or a missing newline fails the row. The
// ConsoleLevelsAndFormat row also needs the info, warn and error lines in the one captured text,
// in the order of the calls.
TEST_P(ScriptLanguage, PrintsWhatNodeWould) {
    const Outcome run = host("-e " + Quoted(GetParam().code));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, GetParam().printed);
}

// GoogleTest accepts only letters, digits and underscores in these suffixes and needs them unique,
// so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Snippets, ScriptLanguage, testing::ValuesIn(kSnippets),
                         [](const testing::TestParamInfo<Snippet>& row) {
                             return std::string(row.param.name);
                         });

// The directory macro is joined to the neighbouring literals at compile time. The single quotes
// keep a path with spaces as one shell word, but the path itself must hold no single quote, as it
// does not go through Quoted.
TEST(ScriptModules, AModuleImportsAnotherRelativeToItself) {
    // Run from elsewhere: the import is relative to the importing file, not to the folder.
    const Outcome run = host("'" APP_TESTS_DIR "/modules/main.mjs'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "shapes 42 double,label\n");
}

TEST(ScriptModules, AMissingModuleNamesItselfAndItsImporter) {
    const Outcome run = host("'" APP_TESTS_DIR "/modules/broken.mjs'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("'./lib/missing.mjs'"));
    EXPECT_THAT(run.out, HasSubstr("imported from " APP_TESTS_DIR "/modules/broken.mjs"));
    // The first newline must also be the last character, which means exactly one line. An empty
    // text would satisfy this too, as both sides would be npos; the substring checks above rule
    // that out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
}

TEST(ScriptModules, AnEntryInAnImportCycleRunsOnceAndItsImporterSeesItsExports) {
    const Outcome run = host("'" APP_TESTS_DIR "/modules/cycle-a.mjs'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "b runs\na runs 1 a's export\n");
}

// import() resolves as a static import does: relative to the importing module or the classic
// script's file (to the folder one runs in for -e); it is served after the code that called it.
TEST(ScriptModules, ImportCallsLoadModulesAsStaticImportsDo) {
    const Outcome fromModule = host("'" APP_TESTS_DIR "/modules/dynamic.mjs'");
    EXPECT_EQ(fromModule.status, 0) << fromModule.out;
    EXPECT_EQ(fromModule.out, "asked\nthen 8\nawaited shapes\n");
    const Outcome fromScript = host("'" APP_TESTS_DIR "/modules/dynamic-script.js'");
    EXPECT_EQ(fromScript.status, 0) << fromScript.out;
    EXPECT_EQ(fromScript.out, "from a script shapes\n");
    const Outcome fromCode =
        host("-e " + Quoted("import('" APP_TESTS_DIR "/modules/lib/shapes.mjs')"
                            ".then((m) => print(m.double(5)))"));
    EXPECT_EQ(fromCode.status, 0) << fromCode.out;
    EXPECT_EQ(fromCode.out, "10\n");
    const Outcome missing = host("-e " + Quoted("import('./no-such-module.mjs')"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out, HasSubstr("cannot load module './no-such-module.mjs'"));
}

// One record per file, its links followed: imported through a link and by its own name it runs
// once, and an entry reached through a link imports relative to where the file is.
TEST(ScriptModules, AFileReachedThroughLinksIsOneModule) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "linked-modules";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "real");
    std::ofstream(folder / "real" / "counted.mjs")
        << "globalThis.counted = (globalThis.counted ?? 0) + 1;\nexport const n = 1;\n";
    std::ofstream(folder / "real" / "main.mjs")
        << "import './counted.mjs';\nimport './alias.mjs';\nawait import('./alias.mjs');\n"
           "console.log('counted', globalThis.counted);\n";
    std::filesystem::create_symlink("counted.mjs", folder / "real" / "alias.mjs");
    std::filesystem::create_symlink("real/main.mjs", folder / "entry.mjs");
    const Outcome run = host(Quoted((folder / "entry.mjs").string()));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "counted 1\n");
    std::filesystem::remove_all(folder);
}

// Nothing can settle an await once every job has run: the run fails naming the module that
// waits, whether it is the entry, an import of it or a module import() ran.
TEST(ScriptModules, ATopLevelAwaitThatNeverSettlesFailsNamingItsModule) {
    const std::string never = APP_TESTS_DIR "/modules/never.mjs";
    const Outcome entry = host("'" + never + "'");
    EXPECT_EQ(entry.status, 1);
    EXPECT_EQ(entry.out, "waiting\nplugin-host: " + never + ": top-level await never settled\n");
    const Outcome imported = host("'" APP_TESTS_DIR "/modules/waits-on-never.mjs'");
    EXPECT_EQ(imported.status, 1);
    EXPECT_THAT(imported.out, HasSubstr("plugin-host: " + never +
                                        ": top-level await never settled (imported by " +
                                        APP_TESTS_DIR "/modules/waits-on-never.mjs)\n"));
    const Outcome dynamic = host("-e " + Quoted("import('" + never + "')"));
    EXPECT_EQ(dynamic.status, 1);
    EXPECT_THAT(dynamic.out, HasSubstr(never + ": top-level await never settled"));
}

TEST(ScriptErrors, AnUncaughtErrorGivesItsPlaceThenTheScriptsFrames) {
    const Outcome run = host("-e " + Quoted("function inner() {\n  throw new TypeError('bad');\n}\n"
                                            "[1].map(() => inner());"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "plugin-host: <-e>:2:9: TypeError: bad\n"
                       "    at inner (<-e>:2:9)\n"
                       "    at <-e>:4:15\n"
                       "    at <-e>:4:5\n");
}

// A NUL shows as \0 in a printed line and in an error's message, and the text goes on after it
// (a line of the output window, like a message, ended at the first).
TEST(ScriptErrors, ANulShowsAsBackslashZeroInPrintedLinesAndMessages) {
    const Outcome printed = host("-e " + Quoted("print('x\\0y'); console.log('a\\0b', ['c\\0d'])"));
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "x\\0y\na\\0b [ 'c\\x00d' ]\n");
    const Outcome thrown = host("-e " + Quoted("throw new TypeError('before\\0after')"));
    EXPECT_EQ(thrown.status, 1);
    EXPECT_EQ(thrown.out, "plugin-host: <-e>:1:7: TypeError: before\\0after\n    at <-e>:1:7\n");
}

TEST(ScriptLimits, TimeoutStopsAnEndlessLoopWithExitStatus1) {
    // Two actions in one run: the first can end only by the time limit, so the second shows what
    // happens to the actions after a failure.
    const Outcome run = host("--timeout 0.3 -e 'while (true) {}' -e 'print(\"not reached\")'");
    EXPECT_EQ(run.status, 1);
    // The column is left out because the point at which the loop is interrupted is not fixed.
    EXPECT_THAT(run.out, HasSubstr("plugin-host: <-e>:1:"));
    EXPECT_THAT(run.out, HasSubstr(": interrupted: the script ran longer than 0.3 s"));
    // The later action is listed as not run, and did not print.
    EXPECT_THAT(run.out, HasSubstr("not run after the failure: -e 'print(\"not reached\")'"));
    // The words also occur in the listing of actions not run, so only a line made of nothing else
    // counts as printed output.
    EXPECT_THAT(run.out, testing::Not(testing::ContainsRegex("(^|\n)not reached\n")));
    // A zero or non-numeric limit is a usage error with status 2, distinct from the status 1 of a
    // script that failed.
    EXPECT_EQ(host("--timeout 0 -e 1").status, 2);
    EXPECT_EQ(host("--timeout soon -e 1").status, 2);
}

// The interrupt check that the timeout, Ctrl-C and the memory watchdog use is in the optimized
// code too: a function called until the optimizing compiler has compiled it, then called for
// ever, stops at its loop.
TEST(ScriptLimits, TheTimeoutStopsAHotLoopOfAnOptimizedFunction) {
    const Outcome run =
        host("--timeout 1 -e " + Quoted("function hot(n) {\n"
                                        "    let t = 0;\n"
                                        "    for (let i = 0; i < n; i++) t += i % 3;\n"
                                        "    return t;\n"
                                        "}\n"
                                        "for (let k = 0; k < 200; k++) hot(1e5);\n"
                                        "hot(Infinity);"));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, testing::MatchesRegex("plugin-host: <-e>:3:[0-9]+: interrupted: the "
                                               "script ran longer than 1 s\n"));
}

// The clock counts 64-bit nanoseconds: a timeout past 1e9 s (where it would once overflow and
// stop every script at once) is refused, and 1e9 itself stops nothing early.
TEST(ScriptLimits, ATimeoutPastItsMostIsRefused) {
    const Outcome refused = host("--timeout 9.3e9 -e 1");
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.out, HasSubstr("--timeout: expects a number of seconds up to 1e9"));
    const Outcome most =
        host("--timeout 1e9 -e " + Quoted("let t = 0; for (let i = 0; i < 3e7; i++) t += i % 7; "
                                          "print(t > 0)"));
    EXPECT_EQ(most.status, 0) << most.out;
    EXPECT_EQ(most.out, "true\n");
}

// The length of an argument's array is looked at before anything is copied: a sparse array of
// 2**32 - 1 elements is refused at once, in any place an argument can take it.
TEST(ScriptLimits, AHugeSparseArrayArgumentIsRefusedAtOnce) {
    struct Case {
        const char* call;
        const char* refusal;
    };
    const Case cases[] = {
        {"Demo.SetNoteProperties('x', a)", "SetNoteProperties: argument 2 is an array of "},
        {"Demo.SetNoteProperties('x', {textColor: [1, a]})",
         "SetNoteProperties: argument 'textColor' is an array of "},
        {"new Demo.SetNotePropertiesOptions().font = a",
         "SetNotePropertiesOptions: option 'font' is an array of "},
        {"Host.render(a)", "render: argument 1 is an array of "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.call);
        const Outcome run =
            host("-e " + Quoted("const a = []; a.length = 2 ** 32 - 1; " + std::string(row.call)));
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, HasSubstr(std::string(row.refusal) +
                                       "4294967295 elements: the arrays of a call hold 1000000 at "
                                       "most, all together"));
    }
    // All of a call's arrays count together; one within bounds goes on to the argument's check.
    EXPECT_THAT(host("-e " + Quoted("const a = []; a.length = 6e5; Host.render(a, a)")).out,
                HasSubstr("render: argument 2 is an array of 600000 elements"));
    EXPECT_THAT(host("-e " + Quoted("Demo.SetNoteProperties('x', new Array(9e5).fill(1))")).out,
                HasSubstr("SetNoteProperties: argument 'textColor' expects an int"));
}

TEST(ScriptLimits, AMillionSmallObjectsFitTheDefaultHeap) {
    const Outcome run = host(
        "-e " + Quoted("let a = []; for (let i = 0; i < 1e6; i++) a.push({i}); print(a.length)"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "1000000\n");
}

// The script heap takes half the memory limit: a script that fills it gets the engine's
// out-of-memory value, which it can catch; uncaught, one line with its place. Later actions run.
TEST(ScriptLimits, AFullScriptHeapIsOneErrorWithItsPlaceThatAScriptCanCatch) {
    const std::string fill = "for (;;) a.push({a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7, h: 8, "
                             "i: 9, j: 10, k: 11, l: 12, m: 13, n: 14})";
    const Outcome uncaught = host("--memory-limit 800 -e " + Quoted("let a = []; " + fill));
    EXPECT_EQ(uncaught.status, 1);
    EXPECT_THAT(uncaught.out, testing::MatchesRegex("plugin-host: <-e>:1:[0-9]+: out of memory: "
                                                    "the script heap reached its limit of 400 "
                                                    "MB\n"));

    const Outcome caught = host(
        "--memory-limit 800 -e " +
        Quoted("let a = []; try { " + fill +
               " } catch (e) { print('caught', e, a.length > 1e6) }") +
        " -e " +
        Quoted(
            "a = null; const b = []; for (let i = 0; i < 1e6; i++) b.push({i}); print(b.length)"));
    EXPECT_EQ(caught.status, 0) << caught.out;
    EXPECT_EQ(caught.out, "caught out of memory true\n1000000\n");
}

TEST(ScriptLimits, TheMemoryLimitStopsAGreedyScript) {
    // The outer array keeps every block reachable, so garbage collection cannot free them, and
    // fill writes all the elements. Memory therefore grows until the limit ends the loop.
    const Outcome run = host("--memory-limit 400 -e " +
                             Quoted("const a = []; for (;;) a.push(new Array(1e6).fill(1));"));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("out of memory: the process passed the scripts' memory limit "
                                   "of 400 MB"));
}

} // namespace
