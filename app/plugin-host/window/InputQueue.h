#pragma once

// Keyboard input for the panels in the order it came, a frame's worth at a time. Dear ImGui
// takes all the characters of a frame before it looks at the keys, and sees a key only as up or
// down at the frame's start: Return and what was typed after it in one frame (a fast typist, a
// slow frame) went into the line Return ended, and a key pressed and let go between two frames
// was not seen. Here a frame gets the characters, the keys that only type them, and the
// modifiers, up to one other key's press and with at most one change of each such key; a click
// ends the frame's share, so that keys typed after it go where it put the focus.

#include <cstddef>
#include <deque>
#include <vector>

namespace dorv::pluginhost {

struct InputEvent {
    enum Kind { Key, Char, Click } kind = Char;
    int key = 0; // GLFW's key, scancode, action (press or release) and modifiers
    int scancode = 0;
    int action = 0;
    int mods = 0;
    unsigned codepoint = 0; // of a Char
};

class InputQueue {
public:
    void Push(const InputEvent& event);
    bool Empty() const { return m_events.empty(); }
    // The events the next frame hands to the panels, taken from the queue.
    std::vector<InputEvent> NextFrame();

private:
    std::deque<InputEvent> m_events;
};

} // namespace dorv::pluginhost
