#pragma once

#include "host/core/Menu.h"

#include <memory>
#include <string>
#include <vector>

namespace DorvCore {

// The host's menu: items added by plug-ins, chosen by their label.
class HostMenu final : public AMenuTemplate {
public:
    void AddMenuItem(MenuItem* item) override;

    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return m_items; }
    // Runs the action of the first item with this label; false when there is none.
    bool Invoke(const std::wstring& label, void* argument = nullptr);

private:
    std::vector<std::unique_ptr<MenuItem>> m_items;
};

} // namespace DorvCore
