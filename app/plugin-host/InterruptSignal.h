#pragma once

namespace dorv::script {
class ScriptEngine;
}

namespace dorv::pluginhost {

// Ctrl-C (SIGINT): while a script runs it stops the script (the engine's interrupt); while the
// prompt reads a line it is passed to the prompt through a pipe; otherwise the process ends
// as without the handler.
class InterruptSignal {
public:
    explicit InterruptSignal(dorv::script::ScriptEngine& engine);
    ~InterruptSignal();
    InterruptSignal(const InterruptSignal&) = delete;
    InterruptSignal& operator=(const InterruptSignal&) = delete;

    // While a prompt reads: the descriptor that becomes readable on Ctrl-C, or -1.
    static int PromptDescriptor();
    static void SetPromptReading(bool reading);
    // Consumes what Ctrl-C wrote to the prompt's descriptor; true when there was any.
    static bool TakePromptInterrupt();
};

} // namespace dorv::pluginhost
