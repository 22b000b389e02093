// Runs a function when the scope ends, unless dismissed: the undo of a step that a later
// failure must take back.
#pragma once

#include <utility>

namespace dorv {

template <typename Function> class ScopeGuard {
public:
    explicit ScopeGuard(Function function) : m_function(std::move(function)) {}
    ~ScopeGuard() {
        if (m_armed)
            m_function();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    void Dismiss() { m_armed = false; }

private:
    Function m_function;
    bool m_armed = true;
};

} // namespace dorv
