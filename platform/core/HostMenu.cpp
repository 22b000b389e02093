/*
 * Owns the items it is given and runs the action of the first one that has both the label and an
 * action, so an item without an action is passed over.
 */
#include "platform/core/HostMenu.h"

namespace DorvCore {

void HostMenu::AddMenuItem(MenuItem* item) {
    if (item)
        m_items.emplace_back(item);
}

bool HostMenu::Invoke(const std::wstring& label, void* argument) {
    for (const auto& item : m_items) {
        if (item->Label() != label || !item->Action())
            continue;
        if (!m_observer) {
            item->Action()->Execute(argument);
            return true;
        }
        // A copy: the observer may be replaced while the action runs.
        const InvokeObserver observer = m_observer;
        observer(label, true);
        try {
            item->Action()->Execute(argument);
        } catch (...) {
            // The observer hears the end before the exception goes on to the caller.
            observer(label, false);
            throw;
        }
        observer(label, false);
        return true;
    }
    return false;
}

} // namespace DorvCore
