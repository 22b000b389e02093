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

    // Told of the window's traffic, for a host that keeps what listeners were shown (the
    // session's document): every message before the listeners get it, every clear, and each
    // listener added or removed (not a second registration, not one that was not there).
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void Printed(const std::wstring& text, MessageType type) = 0;
        virtual void Cleared() = 0;
        virtual void ListenerAdded(IOutputListener* listener) = 0;
        virtual void ListenerRemoved(IOutputListener* listener) = 0;
    };

    void Print(const std::wstring& text, MessageType type);
    // Empties the window and tells every listener.
    void Clear();

    // A listener registered twice is kept once.
    void AddListener(IOutputListener* listener);
    void RemoveListener(IOutputListener* listener);
    bool HasListener(const IOutputListener* listener) const;

    void SetSink(Sink sink) { m_sink = std::move(sink); }
    // Null: none. The observer must outlive the window or be taken off first.
    void SetObserver(Observer* observer) { m_observer = observer; }
    // Listeners in the order they were registered.
    const std::vector<IOutputListener*>& Listeners() const { return m_listeners; }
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
    Observer* m_observer = nullptr;
};

} // namespace DorvCore
