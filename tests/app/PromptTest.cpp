// The prompt on a pseudo-terminal, keys as a user types them.
#include "platform/base/Sanitizers.h"
#include "platform/codec/PngFile.h"
#include "tests/support/TempFolder.h"
#include "tests/window/XServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What a terminal of the tests runs: plugin-host with these arguments and HOME (a folder of
// the test's own: the history file is written there).
struct Launch {
    std::vector<std::string> arguments{"-i", "-e", "print('ready')"};
    std::string home;
    bool outputToPipe = false; // standard output a pipe instead of the terminal
    std::string display;       // DISPLAY, for --window
    std::vector<std::pair<std::string, std::string>> environment; // set besides HOME
};

// What one of plugin-host's outputs brought so far, and how far the test has read it.
class Received {
public:
    explicit Received(int fd = -1) : m_fd(fd) {}
    ~Received() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Received(const Received&) = delete;
    Received& operator=(const Received&) = delete;
    void Take(int fd) { m_fd = fd; }
    int Fd() const { return m_fd; }

    // Reads until `text` appears after what earlier waits consumed; false after a minute.
    bool WaitFor(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            const std::size_t found = m_output.find(text, m_seen);
            if (found != std::string::npos) {
                m_seen = found + text.size();
                return true;
            }
            if (!Read(100))
                break;
        }
        return false;
    }
    // Reads what comes within `milliseconds`; false at the end of output.
    bool Read(int milliseconds) {
        pollfd watched{m_fd, POLLIN, 0};
        if (m_fd < 0 || poll(&watched, 1, milliseconds) <= 0)
            return m_fd >= 0;
        char buffer[4096];
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_output.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    const std::string& Output() const { return m_output; }
    std::string Unseen() const { return m_output.substr(m_seen); }

private:
    int m_fd;
    std::string m_output;
    // Where in m_output the next wait begins to search. It only moves to the end of a match, so it
    // never passes the end of the text.
    std::size_t m_seen = 0;
};

// plugin-host on a pseudo-terminal, everything it writes kept.
class Terminal {
public:
    explicit Terminal(const Launch& launch = {}) {
        int piped[2] = {-1, -1};
        if (launch.outputToPipe && pipe(piped) != 0)
            return;
        std::vector<char*> argv{const_cast<char*>(PLUGIN_HOST)};
        for (const std::string& argument : launch.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int fd = -1;
        m_pid = forkpty(&fd, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            setenv("HOME", launch.home.c_str(), 1);
            for (const auto& [name, value] : launch.environment)
                setenv(name.c_str(), value.c_str(), 1);
            if (!launch.display.empty())
                setenv("DISPLAY", launch.display.c_str(), 1);
            if (launch.outputToPipe) {
                dup2(piped[1], STDOUT_FILENO);
                close(piped[0]);
                close(piped[1]);
            }
            execv(PLUGIN_HOST, argv.data());
            _exit(127);
        }
        m_terminal.Take(fd);
        if (launch.outputToPipe) {
            close(piped[1]);
            m_piped.Take(piped[0]);
        }
    }
    ~Terminal() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool Started() const { return m_pid > 0; }
    void Type(const std::string& keys) {
        const ssize_t written = write(m_terminal.Fd(), keys.data(), keys.size());
        EXPECT_EQ(written, static_cast<ssize_t>(keys.size()));
    }
    // What the terminal shows.
    bool WaitFor(const std::string& text) { return m_terminal.WaitFor(text); }
    // What standard output brings when it is a pipe.
    Received& Piped() { return m_piped; }
    // Ctrl-D, then the exit status; -1 when it does not end within a minute.
    int Leave() {
        Type("\x04");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_terminal.Read(100) && std::chrono::steady_clock::now() < until) {
        }
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) != m_pid) {
            if (std::chrono::steady_clock::now() > until)
                return -1;
            m_piped.Read(10);
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Output() const { return m_terminal.Output(); }
    std::string Unseen() const { return m_terminal.Unseen(); }

private:
    pid_t m_pid = -1;
    Received m_terminal;
    Received m_piped;
};

dorv::codec::Picture ReadPicture(const std::string& file) {
    auto picture = dorv::codec::ReadPng(file, dorv::codec::Channels::Rgba);
    EXPECT_TRUE(picture) << picture.GetError().Reason();
    return picture ? std::move(picture).Value() : dorv::codec::Picture{};
}

class Prompt : public testing::Test {
protected:
    // The usual launch with more options, at home in the test's folder.
    Launch With(const std::vector<std::string>& options = {}) const {
        Launch launch;
        launch.arguments.insert(launch.arguments.end(), options.begin(), options.end());
        launch.home = m_folder.Path().string();
        return launch;
    }
    Prompt() : m_terminal(With()) {}
    explicit Prompt(const std::vector<std::string>& options) : m_terminal(With(options)) {}
    void SetUp() override {
        ASSERT_TRUE(m_terminal.Started());
        ASSERT_TRUE(m_terminal.WaitFor("ready")) << m_terminal.Output();
        ASSERT_TRUE(m_terminal.WaitFor("> ")) << m_terminal.Output();
    }
    // Types a line and waits for what it must show, then for the next prompt.
    void Expect(const std::string& line, const std::string& shown, const std::string& next = "> ") {
        m_terminal.Type(line + "\r");
        EXPECT_TRUE(m_terminal.WaitFor(shown)) << "after " << line << ":\n" << m_terminal.Output();
        EXPECT_TRUE(m_terminal.WaitFor(next)) << "after " << line << ":\n" << m_terminal.Output();
    }
    const dorv::test::TempFolder m_folder{"dorv-prompt"}; // before the terminal, which uses it
    Terminal m_terminal;
};

class PromptWithSmallMemory : public Prompt {
protected:
    PromptWithSmallMemory() : Prompt({"--memory-limit", "800"}) {}
};

class PromptWithSmallProcessMemory : public Prompt {
protected:
    PromptWithSmallProcessMemory() : Prompt({"--memory-limit", "400"}) {}
};

TEST_F(Prompt, AFunctionTypedOverThreeLinesRunsOnceCompleteAndValuesAreShown) {
    Expect("function twice(a) {", "\n", "... ");
    Expect("  return a * 2;", "\n", "... ");
    Expect("}", "\n");
    Expect("twice(21)", "42\r\n");
    Expect("({a: [1, 'x'], b: {c: null}})", "{ a: [ 1, 'x' ], b: { c: null } }\r\n");
    Expect("'text'", "'text'\r\n");
    // .load runs a file into the session: what it defines stays.
    const std::string script = m_folder / "prompt-load.js";
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("var loaded = twice(4);\nprint('loaded file');\n", file);
    std::fclose(file);
    Expect(".load " + script, "loaded file");
    Expect("loaded", "8\r\n");
    std::remove(script.c_str());
    Expect(".help", ".exit");
    EXPECT_EQ(m_terminal.Leave(), 0);
}

// Each entry is one step of undo, and .save writes what the session did as a script that does it
// again: commands with their arguments, lines printed, not what was undone or only shown.
TEST_F(Prompt, EntriesAreStepsAndSaveWritesTheRecording) {
    const std::string recording = testing::TempDir() + "prompt-recording.js";
    Expect("Demo.ShowNote(\"a\", true, \"First\", 0, 1, 0)", "true\r\n");
    Expect("for (const n of [1, 2]) Demo.ShowNote(\"n\" + n, true, \"Loop\", n, 1, 0)", "true\r\n");
    Expect("Host.undo()", "true\r\n");
    Expect("print(\"kept\")", "kept");
    Expect("6 * 7", "42\r\n");
    Expect(".save " + recording, "saved the recording");
    std::string script;
    if (std::FILE* file = std::fopen(recording.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            script.append(buffer, got);
        std::fclose(file);
    }
    EXPECT_THAT(script, testing::HasSubstr("Demo.ShowNote(\"a\", true, \"First\", 0, 1, 0);\n"));
    EXPECT_THAT(script, testing::HasSubstr("print(\"kept\");\n"));
    EXPECT_THAT(script, testing::Not(testing::HasSubstr("Loop")));
    EXPECT_THAT(script, testing::Not(testing::HasSubstr("42")));
    std::remove(recording.c_str());
    EXPECT_EQ(m_terminal.Leave(), 0);
}

TEST_F(Prompt, TabCompletesGlobalsAndMembers) {
    m_terminal.Type("Demo.Sh\t");
    EXPECT_TRUE(m_terminal.WaitFor("owNote")) << m_terminal.Output();
    Expect("", "[Function: ShowNote]\r\n");
    m_terminal.Type("Host.ren\t(");
    Expect(")", "Host.render expects a string");
    // Inside a string literal: file names.
    const std::string file = m_folder / "prompt-completion-target.js";
    std::fclose(std::fopen(file.c_str(), "w"));
    m_terminal.Type("'" + (m_folder / "prompt-completion-tar") + "\t");
    EXPECT_TRUE(m_terminal.WaitFor("get.js")) << m_terminal.Output();
    Expect("'", "prompt-completion-target.js'\r\n");
    std::remove(file.c_str());
    EXPECT_EQ(m_terminal.Leave(), 0);
}

// Completion reads own data properties only: a proxy's traps and getters that never return do
// not run, and an options object still offers its fields.
TEST_F(Prompt, TabRunsNoTrapOrGetterOfTheScript) {
    Expect("const loop = () => { for (;;); }", "\r\n");
    Expect("const p = new Proxy({}, {ownKeys: loop, getOwnPropertyDescriptor: loop, "
           "getPrototypeOf: loop, get: loop, has: loop})",
           "\r\n");
    Expect("const g = {get slow() { loop(); }, fast: {deep: 1}}", "\r\n");
    Expect("Object.defineProperty(globalThis, 'slowGlobal', {get: loop})", "\r\n");
    // The mark typed after the Tabs shows only once completion has returned.
    for (const char* line : {"p.", "p.x.", "g.slow.", "slowGlobal.", "g.fa"}) {
        SCOPED_TRACE(line);
        m_terminal.Type(std::string(line) + "\t\t#");
        EXPECT_TRUE(m_terminal.WaitFor("#")) << m_terminal.Output();
        m_terminal.Type("\x03"); // the line goes: typing goes on at the next prompt
        EXPECT_TRUE(m_terminal.WaitFor("> ")) << m_terminal.Output();
        Expect("'after'", "'after'\r\n");
    }
    m_terminal.Type("g.fa\t");
    EXPECT_TRUE(m_terminal.WaitFor("st")) << m_terminal.Output();
    Expect(".deep", "1\r\n");
    Expect("const o = new Demo.SetOutput3DOptions()", "\r\n");
    m_terminal.Type("o.pos\t\t");
    EXPECT_TRUE(m_terminal.WaitFor("posy")) << m_terminal.Output();
    // The list is followed by the prompt and the line again; the next prompt is Ctrl-C's.
    EXPECT_TRUE(m_terminal.WaitFor("> o.pos")) << m_terminal.Output();
    m_terminal.Type("\x03");
    EXPECT_TRUE(m_terminal.WaitFor("> ")) << m_terminal.Output();
    Expect("'done'", "'done'\r\n");
    EXPECT_EQ(m_terminal.Leave(), 0);
}

TEST_F(Prompt, CtrlCClearsTheLineAndStopsARunningEntryLeavingTheSceneAsItWas) {
    const std::string folder = m_folder.Path().string() + "/";
    Expect(".render " + folder + "prompt-before.png", "rendered");
    Expect("Demo.ShowNote('kept', true, 'NOTE KEPT', 0, 0.5, 0)", "true\r\n");
    Expect(".render " + folder + "prompt-note.png", "rendered");
    // A half-typed line goes with Ctrl-C: what follows runs alone.
    m_terminal.Type("undefinedName");
    ASSERT_TRUE(m_terminal.WaitFor("undefinedName"));
    m_terminal.Type("\x03");
    ASSERT_TRUE(m_terminal.WaitFor("> ")) << m_terminal.Output();
    Expect("1 + 2", "3\r\n");
    // Ctrl-C once the entry runs (what it prints first shows; its echo does not spell it).
    m_terminal.Type("print('loop' + 'ing'); while (true) {}\r");
    ASSERT_TRUE(m_terminal.WaitFor("looping\r\n")) << m_terminal.Output();
    m_terminal.Type("\x03");
    EXPECT_TRUE(m_terminal.WaitFor("interrupted")) << m_terminal.Output();
    Expect("'still here'", "'still here'\r\n");
    Expect(".render " + folder + "prompt-after.png", "rendered");
    EXPECT_EQ(m_terminal.Leave(), 0);

    const auto before = ReadPicture(folder + "prompt-before.png");
    const auto note = ReadPicture(folder + "prompt-note.png");
    const auto after = ReadPicture(folder + "prompt-after.png");
    EXPECT_NE(note.pixels, before.pixels) << "the note drew nothing";
    EXPECT_EQ(after.pixels, note.pixels) << "the interrupted entry changed the scene";
}

// Arrays' elements fill the process before the script heap: the watchdog stops the entry. The
// next one, begun past the limit, lets go of what a global holds, however long it runs.
TEST_F(PromptWithSmallProcessMemory, AnEntryAfterTheProcessPassedTheLimitLetsGoOfIt) {
    Expect("var kept = []; for (;;) kept.push(new Array(1e6).fill(1))",
           ": out of memory: the process passed the scripts' memory limit of 400 MB");
    Expect("kept = null; const t0 = Date.now(); while (Date.now() - t0 < 100); 'let go'",
           "'let go'\r\n");
    Expect("var again = []; for (;;) again.push(new Array(1e6).fill(1))", "out of memory");
    Expect("'still here'", "'still here'\r\n");
    EXPECT_EQ(m_terminal.Leave(), 0);
}

// An entry that fills the script heap fails with one error; the entries after it run, and one
// that lets go of what fills the heap gets the memory back.
TEST_F(PromptWithSmallMemory, EntriesAfterRunningOutOfMemoryWork) {
    Expect("let a = []; for (;;) a.push({a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7, h: 8, i: 9, "
           "j: 10, k: 11, l: 12, m: 13, n: 14})",
           ": out of memory: the script heap reached its limit of 400 MB");
    Expect("a.length > 1e6", "true\r\n");
    Expect("a = null", "null\r\n");
    Expect("const b = []; for (let i = 0; i < 1e6; i++) b.push({i}); b.length", "1000000\r\n");
    Expect("'still here'", "'still here'\r\n");
    EXPECT_EQ(m_terminal.Leave(), 0);
}

} // namespace

// With HOME empty the history goes to the home the password database gives, not to "/".
TEST(PromptHistory, WithHomeEmptyItIsKeptInThePasswordDatabasesHome) {
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir)
        GTEST_SKIP() << "no home in the password database";
    Launch launch;
    launch.home = "";
    Terminal terminal(launch);
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Output();
    // Left by SIGKILL, the prompt writes nothing into the real home.
    terminal.Type(".help\r");
    const std::string home = entry->pw_dir;
    EXPECT_TRUE(terminal.WaitFor("The history is kept in " + home +
                                 (home.back() == '/' ? "" : "/") + ".plugin-host_history.\r\n"))
        << terminal.Output();
}

TEST_F(Prompt, UnderscoreHoldsTheLastValueAndAwaitWorksAtTheTop) {
    Expect("6 * 7", "42\r\n");
    Expect("_ + 1", "43\r\n");
    Expect("const settled = await new Promise((resolve) => resolve('done'))", "\n");
    Expect("settled", "'done'\r\n");
    Expect("async function three() { return 3; }; await three() + _.length", "7\r\n");
    Expect("await Promise.reject(new RangeError('refused'))", "RangeError: refused");
    Expect("await new Promise(() => {})", "the entry awaits a promise that never settled");
    // A script's own `_` is left alone.
    Expect("_ = 'mine'", "'mine'\r\n");
    Expect("1", "1\r\n");
    Expect("_", "'mine'\r\n");
    EXPECT_EQ(m_terminal.Leave(), 0);
}

// The error's class and message at its place, the line with a caret under the column, then
// the frames; entries are numbered on, line after line.
TEST_F(Prompt, AnErrorShowsItsClassItsLineWithACaretAndItsFrames) {
    Expect("throw new Error('boom')",
           "<prompt>:1:7: Error: boom\r\nthrow new Error('boom')\r\n      ^\r\n");
    Expect("function inner() {", "\n", "... ");
    Expect("  null.x; }", "\n");
    Expect("inner()", "<prompt>:3:3: TypeError: null has no properties\r\n"
                      "  null.x; }\r\n"
                      "  ^\r\n"
                      "    at inner (<prompt>:3:3)\r\n"
                      "    at <prompt>:4:1\r\n");
    // Rewritten for await, the entry keeps its columns.
    Expect("let q = await 1; null.y",
           "<prompt>:5:18: TypeError: null has no properties\r\n"
           "let q = await 1; null.y\r\n"
           "                 ^\r\n> ",
           "");
    EXPECT_EQ(m_terminal.Leave(), 0);
}

// Standard output a pipe: the prompt and the typed line stay on the terminal, values go to
// the pipe.
TEST(PromptAndPipe, RunsEntriesWithStandardOutputAPipe) {
    const dorv::test::TempFolder folder("dorv-prompt");
    Launch launch;
    launch.home = folder.Path().string();
    launch.outputToPipe = true;
    Terminal terminal(launch);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Output();
    terminal.Type("6 * 7\r");
    EXPECT_TRUE(terminal.Piped().WaitFor("42\n")) << terminal.Piped().Output();
    EXPECT_TRUE(terminal.WaitFor("> ")) << terminal.Output();
    EXPECT_EQ(terminal.Leave(), 0);
    EXPECT_EQ(terminal.Piped().Output(), "ready\n42\n");
}

// As python -i does: the prompt after the file, also after its error; the exit status still
// says the file failed.
TEST(PromptAfterAFile, ComesAfterTheFilesErrorWithWhatTheFileDefined) {
    const dorv::test::TempFolder folder("dorv-prompt");
    const std::string script = folder / "prompt-failing.js";
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("var defined = 'before the error';\nthrow new Error('the file failed');\n", file);
    std::fclose(file);
    Launch launch;
    launch.home = folder.Path().string();
    launch.arguments = {"-i", script};
    Terminal terminal(launch);
    ASSERT_TRUE(terminal.Started());
    EXPECT_TRUE(terminal.WaitFor("the file failed")) << terminal.Output();
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Output();
    terminal.Type("defined\r");
    EXPECT_TRUE(terminal.WaitFor("'before the error'")) << terminal.Output();
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Output();
    EXPECT_EQ(terminal.Leave(), 1);
}

// Beside the window, lines the host prints while the terminal's prompt waits go above it, and
// the prompt comes again with what was typed.
TEST(PromptBesideTheWindow, OutputWhileItWaitsGoesAboveThePromptAndTheTypedLine) {
    const dorv::test::XServer server;
    if (!server.Running())
        GTEST_SKIP() << "Xvfb could not be started";
    const dorv::test::TempFolder folder("dorv-prompt");
    const std::string script = folder / "prompt-watched.js";
    const auto write = [&script](const char* text) {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    };
    write("print('first run')\n");
    Launch launch;
    launch.arguments = {"--window", "--watch", script};
    launch.display = server.Display();
    // A home of the test's own for the history and the window's layout, and the user's cache
    // for Mesa's shader cache, as the window's own tests have it.
    launch.home = folder.Path().string();
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        launch.environment.emplace_back("XDG_CACHE_HOME", cache);
    else if (const char* home = std::getenv("HOME"); home && *home)
        launch.environment.emplace_back("XDG_CACHE_HOME", std::string(home) + "/.cache");
    launch.environment.emplace_back("XDG_CONFIG_HOME", folder / "config");
    Terminal terminal(launch);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor("first run\r\n> ")) << terminal.Output();
    terminal.Type("typed");
    ASSERT_TRUE(terminal.WaitFor("typed")) << terminal.Output();
    write("print('second run')\n");
    EXPECT_TRUE(terminal.WaitFor("\r\x1b[Ksecond run\r\n> typed")) << terminal.Output();
    terminal.Type("\x15.quit\r"); // Ctrl-U: the typed text goes
    const int status = terminal.Leave();
    // Under LeakSanitizer a window left from a terminal reports 128 bytes from a library
    // unloaded by then (so also before the prompt line was kept whole): its status says that.
    if (!dorv::kAddressSanitizer) {
        EXPECT_EQ(status, 0) << terminal.Output();
    }
}
