/*
 * Runs the interactive prompt as a loop of ReadLine and Accept. ReadLine polls standard input and
 * the interrupt descriptor, while the line editor's callback puts finished lines into a file-wide
 * queue. Accept gathers lines in m_pending until the engine calls them a compilable unit, then
 * RunEntry runs the code and shows its value or its error; dot commands branch off before that.
 * The editor's callbacks carry no context, so the queue, the end flag and the engine used for
 * completion are globals, which serve one running prompt at a time.
 */
#include "app/plugin-host/Prompt.h"

#include "app/plugin-host/window/ConsoleInput.h"

#include "app/plugin-host/ErrorDisplay.h"
#include "app/plugin-host/InterruptSignal.h"
#include "app/plugin-host/OutputStreams.h"
#include "app/plugin-host/PromptLine.h"
#include "platform/script/ScriptEngine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include <editline/readline.h>

namespace dorv::pluginhost {

namespace {

constexpr const char* kHelp =
    R"(An entry runs as a script once it is complete; until then the prompt shows "...".
Its value is shown as console.log shows it. At hand:
  Demo.help()                     the module's commands and their arguments
  Demo.help("ShowNote")           one command
  Host.entities()                 the model's faces: {name, renderId}
  print(...), console.log(...)    write to the output window
Keys: Tab completes names (and file names inside strings), Ctrl-C clears the line or stops a
running entry, Ctrl-D leaves.
Commands of the prompt:
  .break                          forget the entry being typed
  .exit                           leave (also .quit, or Ctrl-D)
  .help                           this text
  .load FILE                      run a script file in this session
  .render FILE                    render the view to a PNG file
  .save FILE                      write what this session did, as a script that does it again
)";

constexpr const char* kPrompt = "> ";
// Names the prompt's entries in errors. RunEntry compares an error's file with it to decide
// whether the quoted line comes from the entries typed or from a file.
constexpr const char* kSourceName = "<prompt>";
constexpr const char* kContinue = "... ";

std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// The callback interface of the line editor hands over lines here.
std::deque<std::unique_ptr<char, decltype(&std::free)>> g_lines;
bool g_endOfInput = false;
dorv::script::ScriptEngine* g_completing = nullptr;
std::vector<std::string> g_matches;

void OnLine(char* line) {
    // The editor passes null at the end of input (Ctrl-D on an empty line); ReadLine sees the flag
    // once the queue is empty.
    if (!line) {
        g_endOfInput = true;
        return;
    }
    // The line was allocated with malloc and now belongs to the handler, hence std::free as the
    // deleter.
    g_lines.emplace_back(line, &std::free);
}

// Called again and again by rl_completion_matches: state is 0 on the first call, which rewinds,
// and null ends the list. Each match is a strdup copy because the editor frees what it gets.
char* NextMatch(const char*, int state) {
    static std::size_t next = 0;
    if (state == 0)
        next = 0;
    return next < g_matches.size() ? strdup(g_matches[next++].c_str()) : nullptr;
}

char** Complete(const char* text, int, int end) {
    // No space is added after a completed name, so typing can go on with a dot or a parenthesis.
    rl_completion_append_character = '\0';
    if (OpenString(rl_line_buffer, std::size_t(end)) || !g_completing) {
        rl_attempted_completion_over = 0;
        return nullptr; // file names, the editor's default
    }
    // Keeps the editor from falling back to file names when the engine has no match.
    rl_attempted_completion_over = 1;
    g_matches = g_completing->Completions(text);
    if (g_matches.empty())
        return nullptr;
    return rl_completion_matches(text, &NextMatch);
}

} // namespace

std::string Prompt::HistoryFile() {
    std::string home;
    if (const char* set = std::getenv("HOME"))
        home = set;
    // HOME unset or empty: the home the password database gives.
    if (home.empty())
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    if (home.empty())
        return {};
    return home + (home.back() == '/' ? "" : "/") + ".plugin-host_history";
}

Prompt::Prompt(dorv::script::ScriptEngine& engine, RenderFunction render, LoadFunction load,
               SessionHooks session)
    : m_engine(engine), m_render(std::move(render)), m_load(std::move(load)),
      m_session(std::move(session)) {}

bool Prompt::RunCommand(const std::string& line) {
    const auto space = line.find_first_of(" \t");
    const std::string command = line.substr(0, space);
    // Only the blanks around the argument go: ".load  my file.js " gives the command ".load" and
    // the argument "my file.js".
    const std::string argument = space == std::string::npos ? "" : Trimmed(line.substr(space));
    if (command == ".quit" || command == ".exit")
        return false;
    if (command == ".help") {
        std::fputs(kHelp, stdout);
        const std::string history = HistoryFile();
        std::printf("The history is %s.\n",
                    history.empty() ? "not kept (no home folder)" : ("kept in " + history).c_str());
    } else if (command == ".break") {
        m_pending.clear();
    } else if (command == ".render" || command == ".load" || command == ".save") {
        if (argument.empty()) {
            std::fprintf(stderr, "usage: %s FILE\n", command.c_str());
        } else if (command == ".load") {
            if (m_load)
                m_load(argument);
        } else if (command == ".save" && m_session.save) {
            if (const std::string failure = m_session.save(argument); failure.empty())
                std::printf("saved the recording of this session to %s\n", argument.c_str());
            else
                std::fprintf(stderr, "cannot save %s: %s\n", argument.c_str(), failure.c_str());
        } else if (command == ".save") {
            // Without a save hook the entries themselves are written, one after the other, each
            // with a line end. That is the layout by which m_firstLines numbers them.
            std::ofstream file(argument);
            for (const std::string& entry : m_entries)
                file << entry << '\n';
            if (file.flush())
                std::printf("saved %zu entries to %s\n", m_entries.size(), argument.c_str());
            else
                std::fprintf(stderr, "cannot write %s\n", argument.c_str());
        } else if (const Result<void> rendered =
                       m_render ? m_render(argument) : Error("no view to render");
                   !rendered) {
            // Only .render gets this far. The rendering already ran in the condition above, which
            // is true when it failed.
            std::fprintf(stderr, "render failed: %s\n", rendered.GetError().Reason().c_str());
        } else {
            std::printf("rendered %s\n", argument.c_str());
        }
    } else {
        std::fprintf(stderr, "unknown command %s (.help lists them)\n", command.c_str());
    }
    return true;
}

bool Prompt::EntryLine(long line, std::string& text) const {
    // Entries are numbered on, line after line, as .save writes them.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (line < m_firstLines[i])
            continue;
        std::size_t start = 0;
        for (long at = m_firstLines[i]; at < line && start != std::string::npos; ++at) {
            start = m_entries[i].find('\n', start);
            start = start == std::string::npos ? start : start + 1;
        }
        if (start == std::string::npos)
            return false;
        // On an entry's last line find returns npos; the count is then larger than what is left,
        // and substr stops at the end of the text.
        text = m_entries[i].substr(start, m_entries[i].find('\n', start) - start);
        return true;
    }
    return false;
}

void Prompt::RunEntry(const std::string& code) {
    const long firstLine = m_nextLine;
    // Recorded before it runs, so that EntryLine can already quote this entry if it fails. Failed
    // entries therefore stay in the list as well.
    m_entries.push_back(code);
    m_firstLines.push_back(firstLine);
    m_nextLine += 1 + static_cast<long>(std::count(code.begin(), code.end(), '\n'));
    script::ScriptResult result;
    // The result comes back through the captured variable, since step takes a function that
    // returns nothing.
    const auto run = [&] { result = m_engine.RunEntry(code, kSourceName, firstLine); };
    if (m_session.step)
        m_session.step(run);
    else
        run();
    if (!result.ok) {
        const std::string text =
            ErrorText(result, [this](const std::string& file, long line, std::string& found) {
                return file == kSourceName ? EntryLine(line, found) : FileLine(file, line, found);
            });
        std::fprintf(stderr, "%s\n", text.c_str());
    } else if (const auto outcome = ShowOutcome(result)) {
        std::fprintf(stdout, "%s\n", outcome->text.c_str());
    }
    std::fflush(stdout);
    std::fflush(stderr);
}

// Dot commands count only at the start of an entry. Inside an unfinished one a line such as
// ".then(f)" has to remain code, so there only .break is recognised.
bool Prompt::Accept(const std::string& raw) {
    const std::string line = Trimmed(raw);
    if (m_pending.empty()) {
        if (line.empty())
            return true;
        add_history(raw.c_str());
        if (line.front() == '.')
            return RunCommand(line);
        m_pending = raw;
    } else {
        // A blank line inside an entry is left out of the history but still joins the entry below,
        // which keeps its line numbers right.
        if (!line.empty())
            add_history(raw.c_str());
        if (line == ".break") {
            m_pending.clear();
            return true;
        }
        m_pending += "\n" + raw;
    }
    // An incomplete entry stays in m_pending, and that makes ReadLine show the continuation prompt
    // next.
    if (!m_engine.IsCompilableUnit(m_pending))
        return true;
    const std::string code = std::move(m_pending);
    // A string that was moved from may hold anything, and Accept reads an empty m_pending as "no
    // entry begun", so it is cleared explicitly, before the entry runs.
    m_pending.clear();
    RunEntry(code);
    return true;
}

namespace {

// The line editor's handler installed, and the prompt shown, for as long as it lives.
class InstalledPrompt {
public:
    InstalledPrompt(const char* prompt, std::FILE* terminal) {
        // Installing the handler and announcing the prompt happen under one lock, so a thread
        // printing through AbovePrompt never redraws a prompt that is not installed. The
        // destructor undoes both in reverse order for the same reason.
        const std::lock_guard lock(LineEditorLock());
        rl_callback_handler_install(prompt, &OnLine);
        SetWaitingPrompt(terminal);
    }
    ~InstalledPrompt() {
        const std::lock_guard lock(LineEditorLock());
        SetWaitingPrompt(nullptr);
        rl_callback_handler_remove();
    }
    InstalledPrompt(const InstalledPrompt&) = delete;
    InstalledPrompt& operator=(const InstalledPrompt&) = delete;

    void ReadChar() {
        const std::lock_guard lock(LineEditorLock());
        rl_callback_read_char();
    }
    // Forgets what was typed; true when nothing was.
    bool Clear() {
        const std::lock_guard lock(LineEditorLock());
        // Read before the replacement, which sets the length to 0.
        const bool empty = rl_end == 0;
        rl_replace_line("", 0);
        return empty;
    }
};

} // namespace

Prompt::Read Prompt::ReadLine(std::string& line) {
    InstalledPrompt prompt(m_pending.empty() ? kPrompt : kContinue, m_terminal);
    bool typed = false;
    // Lines queued earlier are handed out without waiting, and before the end of input is
    // reported.
    while (g_lines.empty() && !g_endOfInput) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0},
                             {InterruptSignal::PromptDescriptor(), POLLIN, 0}};
        // A negative interrupt descriptor is left out by watching only the first entry. The
        // timeout of -1 waits without limit.
        const int ready = poll(watched, watched[1].fd >= 0 ? 2 : 1, -1);
        // EINTR goes on to the interrupt check below, as a signal may have ended the wait. Other
        // failures leave the loop and, with no line queued, are reported as Ended.
        if (ready < 0 && errno != EINTR)
            break;
        if (InterruptSignal::TakePromptInterrupt()) {
            const bool cleared = prompt.Clear();
            // InterruptedEmpty needs both no unfinished entry and an empty line; typing "a" and
            // erasing it again still counts as empty. Run answers it with the hint on how to
            // leave.
            return m_pending.empty() && (!typed || cleared) ? Read::InterruptedEmpty
                                                            : Read::Interrupted;
        }
        // A hang-up or an error counts as input too: the editor then reads, meets the end and
        // calls OnLine with null. Otherwise poll would return at once, over and over.
        if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            prompt.ReadChar();
            typed = true;
        }
    }
    if (g_lines.empty())
        return Read::Ended;
    // Copied before pop_front, which frees the editor's buffer.
    line = g_lines.front().get();
    g_lines.pop_front();
    return Read::Line;
}

void Prompt::Run() {
    // The prompt and the line being typed go to the terminal, also when standard output is a
    // pipe or a file (values still go there, as output).
    std::unique_ptr<std::FILE, decltype(&std::fclose)> tty(nullptr, &std::fclose);
    m_terminal = stdout;
    if (isatty(STDOUT_FILENO) == 0) {
        if (isatty(STDERR_FILENO) != 0) {
            m_terminal = stderr;
        } else {
            tty.reset(std::fopen("/dev/tty", "w"));
            m_terminal = tty ? tty.get() : stdout;
        }
    }
    rl_outstream = m_terminal;
    const std::string history = HistoryFile();
    if (!history.empty())
        read_history(history.c_str());
    // Values and command replies go to standard output through stdio directly, not through
    // PrintLine, so its use is noted once here.
    NoteStandardOutputUsed();
    std::fputs("plugin-host prompt: .help for help, .exit or Ctrl-D to leave\n", m_terminal);
    if (history.empty())
        std::fputs("(no home folder: the history of this session is not kept)\n", m_terminal);
    std::fflush(m_terminal);

    // The editor installs no signal handlers of its own; Ctrl-C reaches ReadLine through
    // InterruptSignal instead.
    rl_catch_signals = 0;
    rl_attempted_completion_function = &Complete;
    // The dot is not a break character, so "Host.ca" reaches Complete as one word. The array is
    // static because the editor keeps the pointer.
    static char wordBreaks[] = " \t\n\"'`@$><=;|&{}()[],+-*/%!?:~^";
    rl_completer_word_break_characters = wordBreaks;
    g_completing = &m_engine;
    g_endOfInput = false;
    // Drops an interrupt left from before the prompt, which would otherwise cancel the first line.
    InterruptSignal::TakePromptInterrupt();
    InterruptSignal::SetPromptActive(true);
    for (bool going = true; going;) {
        std::string line;
        const Read read = ReadLine(line);
        if (read == Read::Interrupted || read == Read::InterruptedEmpty) {
            // Ctrl-C: the line and any unfinished entry go.
            m_pending.clear();
            std::fputs(read == Read::InterruptedEmpty ? "\n(To exit, press Ctrl-D or type .exit)\n"
                                                      : "\n",
                       m_terminal);
            std::fflush(m_terminal);
            continue;
        }
        going = read == Read::Line && Accept(line);
    }
    InterruptSignal::SetPromptActive(false);
    // Lines not yet taken are dropped, so that a later Run does not execute them, and completion
    // lets go of the engine.
    g_lines.clear();
    g_completing = nullptr;
    std::fputs("\n", m_terminal);
    std::fflush(m_terminal);
    if (!history.empty())
        write_history(history.c_str());
    // Reset before tty goes out of scope and closes the stream the editor was drawing on.
    rl_outstream = stdout;
}

} // namespace dorv::pluginhost
