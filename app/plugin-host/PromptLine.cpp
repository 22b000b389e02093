/*
 * Lets other output appear above a prompt that waits for input. Under the editor's lock the
 * prompt's row is erased, the caller prints, and the editor draws the row again.
 */
#include "app/plugin-host/PromptLine.h"

#include <editline/readline.h>

namespace dorv::pluginhost {

namespace {
std::FILE* g_waiting = nullptr; // guarded by LineEditorLock
} // namespace

std::recursive_mutex& LineEditorLock() {
    static std::recursive_mutex lock;
    return lock;
}

void SetWaitingPrompt(std::FILE* terminal) {
    g_waiting = terminal;
}

void AbovePrompt(const std::function<void()>& print) {
    const std::lock_guard lock(LineEditorLock());
    std::FILE* terminal = g_waiting;
    if (terminal) {
        // To the line's start, and the line cleared.
        std::fputs("\r\x1b[K", terminal);
        std::fflush(terminal);
    }
    print();
    if (terminal) {
        // Flushed before the redraw, or buffered text would land behind the new prompt.
        std::fflush(stdout);
        std::fflush(stderr);
        rl_forced_update_display();
    }
}

} // namespace dorv::pluginhost
