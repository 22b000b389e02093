#include "app/plugin-host/window/TerminalLines.h"

#include "app/plugin-host/PromptLine.h"
#include "platform/window/GlfwWindow.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include <editline/readline.h>

namespace dorv::pluginhost {

struct TerminalLines::Shared {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool ended = false;
    bool active = false;
    int wake[2] = {-1, -1}; // written to end the reading thread
    std::thread reader;
};

namespace {

// The terminal being read; the line editor's callback has no argument to carry it.
TerminalLines::Shared* g_reading = nullptr;
bool g_lineTaken = false; // the callback took a line (under the editor's lock)

void OnTerminalLine(char* raw) {
    std::unique_ptr<char, decltype(&std::free)> line(raw, &std::free);
    g_lineTaken = true;
    TerminalLines::Shared& shared = *g_reading;
    const std::lock_guard lock(shared.mutex);
    if (!line) {
        shared.ended = true;
    } else {
        if (*line.get())
            add_history(line.get());
        shared.lines.emplace_back(line.get());
    }
    window::PostEmptyEvent();
}

// Reads lines with the line editor until input ends or the wake pipe is written to; output
// printed meanwhile goes above the prompt (PromptLine.h).
void ReadLines(TerminalLines::Shared& shared) {
    {
        const std::lock_guard lock(LineEditorLock());
        g_reading = &shared;
        rl_callback_handler_install("> ", &OnTerminalLine);
        SetWaitingPrompt(rl_outstream ? rl_outstream : stdout);
    }
    for (;;) {
        {
            const std::lock_guard lock(shared.mutex);
            if (shared.ended)
                break;
        }
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {shared.wake[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0) {
            // The window closed: the shell's prompt comes on a line of its own.
            const std::lock_guard lock(LineEditorLock());
            std::fputs("\n", rl_outstream ? rl_outstream : stdout);
            break;
        }
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const std::lock_guard lock(LineEditorLock());
            g_lineTaken = false;
            rl_callback_read_char();
            if (g_lineTaken) {
                // A fresh prompt with an empty line: the editor keeps the last one otherwise.
                rl_callback_handler_remove();
                rl_callback_handler_install("> ", &OnTerminalLine);
            }
        }
    }
    const std::lock_guard lock(LineEditorLock());
    SetWaitingPrompt(nullptr);
    rl_callback_handler_remove(); // the terminal as it was
    g_reading = nullptr;
}

} // namespace

TerminalLines::TerminalLines() : m_shared(std::make_shared<Shared>()) {
    if (isatty(STDIN_FILENO) == 0 || pipe(m_shared->wake) != 0)
        return;
    m_shared->active = true;
    std::puts("plugin-host: the window is open; lines typed here run as scripts too");
    std::fflush(stdout);
    m_shared->reader = std::thread([shared = m_shared] { ReadLines(*shared); });
}

TerminalLines::~TerminalLines() {
    if (m_shared->reader.joinable()) {
        const char stop = 0;
        if (write(m_shared->wake[1], &stop, 1) == 1)
            m_shared->reader.join();
        else
            m_shared->reader.detach();
    }
    for (const int fd : m_shared->wake)
        if (fd >= 0)
            close(fd);
}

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
