#pragma once

#include "host/core/Menu.h"

#include <string>

namespace Dorv::Demo {

// Prints its text to the current session's output window.
class DemoMenuAction : public DorvCore::IMenuAction {
public:
    explicit DemoMenuAction(std::wstring text) : m_text(std::move(text)) {}
    bool Execute(void* argument) override;

private:
    std::wstring m_text;
};

} // namespace Dorv::Demo
