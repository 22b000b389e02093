#include "app/plugin-host/window/TerminalLines.h"

#include "platform/window/GlfwWindow.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <editline/readline.h>

namespace dorv::pluginhost {

struct TerminalLines::Shared {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool ended = false;
    bool active = false;
};

TerminalLines::TerminalLines() : m_shared(std::make_shared<Shared>()) {
    if (isatty(STDIN_FILENO) == 0)
        return;
    m_shared->active = true;
    std::puts("plugin-host: the window is open; lines typed here run as scripts too");
    std::fflush(stdout);
    // The thread blocks in readline until a line comes; it cannot be woken, so it is left to
    // end with the process and keeps only what it shares.
    std::thread([shared = m_shared] {
        for (;;) {
            std::unique_ptr<char, decltype(&std::free)> raw(readline("> "), &std::free);
            const std::lock_guard lock(shared->mutex);
            if (!raw) {
                shared->ended = true;
                window::PostEmptyEvent();
                return;
            }
            if (*raw.get())
                add_history(raw.get());
            shared->lines.emplace_back(raw.get());
            window::PostEmptyEvent();
        }
    }).detach();
}

TerminalLines::~TerminalLines() = default;

bool TerminalLines::Active() const {
    return m_shared->active;
}

std::vector<std::string> TerminalLines::Take(bool& ended) {
    const std::lock_guard lock(m_shared->mutex);
    std::vector<std::string> lines;
    lines.swap(m_shared->lines);
    ended = m_shared->ended;
    return lines;
}

} // namespace dorv::pluginhost
