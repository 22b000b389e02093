#pragma once

namespace dorv::script {
class ScriptEngine;
}

namespace dorv::pluginhost {

// Ctrl-C (SIGINT): a model import in progress stops at once ("interrupted"); while a script
// runs it stops the script (the engine's interrupt); else, while the prompt is on, it is passed
// to the prompt through a pipe; otherwise, with no import stopped, the process ends as without
// the handler.
class InterruptSignal {
public:
    explicit InterruptSignal(dorv::script::ScriptEngine& engine);
    ~InterruptSignal();
    InterruptSignal(const InterruptSignal&) = delete;
    InterruptSignal& operator=(const InterruptSignal&) = delete;

    // The descriptor that becomes readable on Ctrl-C while the prompt is on, or -1.
    static int PromptDescriptor();
    static void SetPromptActive(bool active);
    // Consumes what Ctrl-C wrote to the prompt's descriptor; true when there was any.
    static bool TakePromptInterrupt();
};

} // namespace dorv::pluginhost
