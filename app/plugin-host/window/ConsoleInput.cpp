#include "app/plugin-host/window/ConsoleInput.h"

#include "platform/script/ScriptEngine.h"

namespace dorv::pluginhost {

std::optional<std::string> ConsoleInput::Add(script::ScriptEngine& engine,
                                             const std::string& line) {
    const auto begin = line.find_first_not_of(" \t");
    if (begin != std::string::npos && line.compare(begin, 6, ".break") == 0 &&
        line.find_first_not_of(" \t", begin + 6) == std::string::npos) {
        m_pending.clear();
        return std::nullopt;
    }
    if (m_pending.empty()) {
        if (begin == std::string::npos)
            return std::nullopt;
        m_pending = line;
    } else {
        m_pending += "\n" + line;
    }
    if (!engine.IsCompilableUnit(m_pending))
        return std::nullopt;
    std::string code;
    code.swap(m_pending);
    return code;
}

std::optional<ConsoleOutcome> ShowOutcome(const script::ScriptResult& result) {
    if (!result.ok) {
        std::string text = result.message;
        if (result.frames.size() > 1)
            for (const std::string& frame : result.frames)
                text += "\n    at " + frame;
        return ConsoleOutcome{true, text};
    }
    if (result.value.empty() || result.value == "undefined")
        return std::nullopt;
    return ConsoleOutcome{false, result.value};
}

std::optional<ConsoleOutcome> RunConsoleEntry(script::ScriptEngine& engine,
                                              const std::string& code) {
    return ShowOutcome(engine.RunEntry(code, "<console>"));
}

} // namespace dorv::pluginhost
