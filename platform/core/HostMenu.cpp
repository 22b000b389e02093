/*
 * Owns the menu items added to it, ignoring null, and runs actions by label, passing over items
 * without an action.
 */
#include "platform/core/HostMenu.h"

namespace DorvCore {

void HostMenu::AddMenuItem(MenuItem* item) {
    if (item)
        m_items.emplace_back(item);
}

bool HostMenu::Invoke(const std::wstring& label, void* argument) {
    for (const auto& item : m_items) {
        if (item->Label() == label && item->Action()) {
            item->Action()->Execute(argument);
            return true;
        }
    }
    return false;
}

} // namespace DorvCore
