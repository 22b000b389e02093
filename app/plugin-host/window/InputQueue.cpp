#include "app/plugin-host/window/InputQueue.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace dorv::pluginhost {

namespace {

bool IsModifier(int key) {
    switch (key) {
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
        return true;
    default:
        return false;
    }
}

// A key that only types its character: the panels act on it only with Ctrl, Alt or Super.
bool TypesOnly(const InputEvent& event) {
    const bool printable = (event.key >= GLFW_KEY_SPACE && event.key <= GLFW_KEY_GRAVE_ACCENT) ||
                           event.key == GLFW_KEY_WORLD_1 || event.key == GLFW_KEY_WORLD_2 ||
                           (event.key >= GLFW_KEY_KP_0 && event.key <= GLFW_KEY_KP_ADD) ||
                           event.key == GLFW_KEY_KP_EQUAL;
    return printable && (event.mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER)) == 0;
}

} // namespace

void InputQueue::Push(const InputEvent& event) {
    // The panels repeat a held key themselves.
    if (event.kind == InputEvent::Key && event.action != GLFW_PRESS && event.action != GLFW_RELEASE)
        return;
    m_events.push_back(event);
}

std::vector<InputEvent> InputQueue::NextFrame() {
    std::vector<InputEvent> frame;
    std::vector<int> changed; // keys that went up or down in this frame
    bool pressed = false;     // a key other than a modifier went down: the frame ends
    while (!m_events.empty() && !pressed) {
        const InputEvent& event = m_events.front();
        if (event.kind == InputEvent::Click) {
            if (!frame.empty())
                break; // the click's frame starts with it
            m_events.pop_front();
            break;
        }
        if (event.kind == InputEvent::Key && !TypesOnly(event)) {
            if (std::find(changed.begin(), changed.end(), event.key) != changed.end())
                break;
            changed.push_back(event.key);
            pressed = event.action == GLFW_PRESS && !IsModifier(event.key);
        }
        frame.push_back(event);
        m_events.pop_front();
    }
    return frame;
}

} // namespace dorv::pluginhost
