#pragma once

#include "host/core/Export.h"

#include <memory>
#include <string>
#include <vector>

namespace DorvCore {

namespace TreeBuilder {
// How a menu item shows in the host's menu tree.
enum TreeItemStyles : int {
    ItemPlain = 0,     // a label, no action
    ItemCheckable = 1, // an action with a check mark
    ItemSeparator = 2, // a line between groups
    ItemCommand = 3,   // an action run when chosen
};
} // namespace TreeBuilder

// What a menu item does when chosen.
class DORV_HOST_API IMenuAction {
public:
    virtual bool Execute(void* argument) = 0;
    // Items delete their action through this interface.
    virtual ~IMenuAction();
};

// One entry of the host's menu; owns its action.
class DORV_HOST_API MenuItem {
public:
    MenuItem(const std::wstring& label, IMenuAction* action, TreeBuilder::TreeItemStyles style);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    void SetTip(const std::wstring& tip);
    const std::wstring& Label() const { return m_label; }
    const std::wstring& Tip() const { return m_tip; }
    TreeBuilder::TreeItemStyles Style() const { return m_style; }
    IMenuAction* Action() const { return m_action.get(); }

private:
    std::wstring m_label;
    std::wstring m_tip;
    std::unique_ptr<IMenuAction> m_action;
    TreeBuilder::TreeItemStyles m_style;
};

// The template plug-ins add their menu items to.
class DORV_HOST_API AMenuTemplate {
public:
    virtual ~AMenuTemplate();
    // Takes the item for good.
    virtual void AddMenuItem(MenuItem* item) = 0;
};

} // namespace DorvCore
