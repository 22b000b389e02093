/*
 * Routes SIGINT to whatever is running: a model import, a script, the prompt or the previous
 * signal action. The constructor publishes the engine and the pipe before it installs the handler,
 * which can then fire at once. The state is file-wide because a signal handler receives no object,
 * so only one instance may exist at a time.
 */
#include "app/plugin-host/InterruptSignal.h"

#include "platform/model/Importer.h"
#include "platform/script/ScriptEngine.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dorv::pluginhost {

namespace {

std::atomic<dorv::script::ScriptEngine*> g_engine{nullptr};
std::atomic<bool> g_promptActive{false};
int g_pipe[2] = {-1, -1};
struct sigaction g_previous {};

void OnInterrupt(int signal) {
    const int saved = errno;
    dorv::script::ScriptEngine* engine = g_engine.load();
    // A model import in progress ends at once, whether a script or --model started it.
    const bool importing = dorv::model::ImportInProgress();
    // ImportInProgress is read before this cancel, so the last branch knows that the Ctrl-C has
    // already been used.
    dorv::model::CancelImport();
    if (engine && engine->IsRunning()) {
        engine->Interrupt();
    } else if (g_promptActive.load() && g_pipe[1] >= 0) {
        const char byte = 1;
        // The pipe never blocks; when it is full the byte is dropped, and those already waiting
        // suffice.
        [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    } else if (!importing) {
        // SIGINT stays blocked inside its own handler, so the raised signal arrives after the
        // return, under the restored action.
        sigaction(SIGINT, &g_previous, nullptr);
        raise(signal);
    }
    errno = saved;
}

} // namespace

InterruptSignal::InterruptSignal(dorv::script::ScriptEngine& engine) {
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    g_engine = &engine;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previous);
}

InterruptSignal::~InterruptSignal() {
    // Restored first, so that no later Ctrl-C reaches the handler while the pipe is being closed.
    sigaction(SIGINT, &g_previous, nullptr);
    g_engine = nullptr;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

int InterruptSignal::PromptDescriptor() {
    return g_pipe[0];
}

void InterruptSignal::SetPromptActive(bool active) {
    g_promptActive = active;
}

bool InterruptSignal::TakePromptInterrupt() {
    bool any = false;
    char buffer[64];
    // Drains every waiting byte, so three quick presses count as one interrupt.
    while (g_pipe[0] >= 0 && read(g_pipe[0], buffer, sizeof buffer) > 0)
        any = true;
    return any;
}

} // namespace dorv::pluginhost
