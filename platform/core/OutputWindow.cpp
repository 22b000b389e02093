/*
 * Keeps a bounded queue of messages and passes each one on in a fixed order: sink, observer, then
 * listeners. A clear reaches the observer and the listeners but not the sink. Listeners and
 * observer are plain pointers that the window does not own.
 */
#include "platform/core/OutputWindow.h"

#include "host/core/IOutputListener.h"

#include <algorithm>

namespace DorvCore {

void OutputWindow::Print(const std::wstring& text, MessageType type) {
    m_messages.push_back({text, type});
    // With capacity 0 the new message is dropped right here, yet it still goes out below, which
    // uses the parameters and not the stored copy.
    Trim();
    if (m_sink)
        m_sink(text, type);
    if (m_observer)
        m_observer->Printed(text, type);
    // A listener may unregister itself or others while called: walk a copy and skip the
    // ones that left.
    const auto listeners = m_listeners;
    // A listener added during this walk is not in the copy and first hears the next message.
    for (IOutputListener* listener : listeners)
        if (HasListener(listener))
            listener->OnOutput(text, type);
}

void OutputWindow::SetCapacity(std::size_t messages) {
    m_capacity = messages;
    Trim();
}

void OutputWindow::Trim() {
    while (m_messages.size() > m_capacity)
        m_messages.pop_front();
}

void OutputWindow::Clear() {
    m_messages.clear();
    m_messages.shrink_to_fit();
    if (m_observer)
        m_observer->Cleared();
    const auto listeners = m_listeners;
    for (IOutputListener* listener : listeners)
        if (HasListener(listener))
            listener->OnClear();
}

void OutputWindow::AddListener(IOutputListener* listener) {
    if (!listener || HasListener(listener))
        return;
    m_listeners.push_back(listener);
    if (m_observer)
        m_observer->ListenerAdded(listener);
}

void OutputWindow::RemoveListener(IOutputListener* listener) {
    if (std::erase(m_listeners, listener) != 0 && m_observer)
        m_observer->ListenerRemoved(listener);
}

bool OutputWindow::HasListener(const IOutputListener* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

} // namespace DorvCore
