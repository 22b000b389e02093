#pragma once

#include "host/core/Menu.h"

#include <functional>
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

    // Told before an item's action runs (starting) and after it returned or threw; empty:
    // none. For a host that records or undoes what menu items did.
    using InvokeObserver = std::function<void(const std::wstring& label, bool starting)>;
    void SetInvokeObserver(InvokeObserver observer) { m_observer = std::move(observer); }

private:
    std::vector<std::unique_ptr<MenuItem>> m_items;
    InvokeObserver m_observer;
};

} // namespace DorvCore
