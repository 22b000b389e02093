#pragma once

#include "host/core/MessageType.h"

#include <functional>
#include <string>
#include <vector>

namespace DorvCore {

class IOutputListener;

// The host's output window: keeps every message, echoes it to a sink (the console) and
// calls the registered listeners.
class OutputWindow {
public:
    struct Message {
        std::wstring text;
        MessageType type;
    };
    using Sink = std::function<void(const std::wstring& text, MessageType type)>;

    void Print(const std::wstring& text, MessageType type);
    // Empties the window and tells every listener.
    void Clear();

    // A listener registered twice is kept once.
    void AddListener(IOutputListener* listener);
    void RemoveListener(IOutputListener* listener);
    bool HasListener(const IOutputListener* listener) const;

    void SetSink(Sink sink) { m_sink = std::move(sink); }
    const std::vector<Message>& Messages() const { return m_messages; }

private:
    std::vector<Message> m_messages;
    std::vector<IOutputListener*> m_listeners;
    Sink m_sink;
};

} // namespace DorvCore
