#pragma once

#include "host/core/MessageType.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace DorvCore {

class IOutputListener;

// The host's output window: keeps the latest messages (at most Capacity(), the oldest going
// first), echoes each to a sink (the console) and calls the registered listeners.
class OutputWindow {
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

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
    // Oldest first.
    const std::deque<Message>& Messages() const { return m_messages; }
    // Messages beyond the capacity are dropped, oldest first (0 keeps none).
    void SetCapacity(std::size_t messages);
    std::size_t Capacity() const { return m_capacity; }

private:
    void Trim();

    std::deque<Message> m_messages;
    std::size_t m_capacity = kDefaultCapacity;
    std::vector<IOutputListener*> m_listeners;
    Sink m_sink;
};

} // namespace DorvCore
