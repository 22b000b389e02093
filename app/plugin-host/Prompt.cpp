#include "app/plugin-host/Prompt.h"

#include "platform/script/ScriptEngine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <editline/readline.h>

namespace dorv::pluginhost {

namespace {

constexpr const char* kHelp = R"(Each line runs as a script. At hand:
  Demo.help()                     the module's commands and their arguments
  Demo.help("ShowNote")           one command
  Host.entities()                 the model's faces and their render ids
  print(...)                      write to the output window
Commands of the prompt:
  .render FILE                    render the view to a PNG file
  .help                           this text
  .quit                           leave (or end of input)
)";

std::string HistoryFile() {
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/.plugin-host_history" : std::string();
}

std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

} // namespace

Prompt::Prompt(dorv::script::ScriptEngine& engine, RenderFunction render)
    : m_engine(engine), m_render(std::move(render)) {}

bool Prompt::RunCommand(const std::string& line) {
    if (line == ".quit" || line == ".exit")
        return false;
    if (line == ".help") {
        std::fputs(kHelp, stdout);
    } else if (line.starts_with(".render")) {
        const std::string file = Trimmed(line.substr(7));
        if (file.empty()) {
            std::fputs("usage: .render FILE\n", stderr);
        } else if (const std::string failure = m_render ? m_render(file) : "no view to render";
                   !failure.empty()) {
            std::fprintf(stderr, "render failed: %s\n", failure.c_str());
        } else {
            std::printf("rendered %s\n", file.c_str());
        }
    } else {
        std::fprintf(stderr, "unknown command %s (.help lists them)\n", line.c_str());
    }
    return true;
}

void Prompt::Run() {
    const std::string history = HistoryFile();
    if (!history.empty())
        read_history(history.c_str());
    std::puts("plugin-host prompt: .help for help, .quit or Ctrl-D to leave");

    for (;;) {
        std::unique_ptr<char, decltype(&std::free)> raw(readline("> "), &std::free);
        if (!raw)
            break;
        const std::string line = Trimmed(raw.get());
        if (line.empty())
            continue;
        add_history(line.c_str());
        if (line.front() == '.') {
            if (!RunCommand(line))
                break;
            continue;
        }
        const dorv::script::ScriptResult result = m_engine.RunString(line, "<prompt>");
        if (!result.ok)
            std::fprintf(stderr, "%s\n", result.message.c_str());
        else if (!result.value.empty() && result.value != "undefined")
            std::printf("%s\n", result.value.c_str());
        std::fflush(stdout);
    }
    std::puts("");
    if (!history.empty())
        write_history(history.c_str());
}

} // namespace dorv::pluginhost
