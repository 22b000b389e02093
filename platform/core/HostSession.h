#pragma once

#include "host/core/Session.h"
#include "platform/core/OutputWindow.h"

#include <memory>
#include <vector>

namespace DorvCore {

// The host's session: an output window and the views it owns, one of them current.
class HostSession final : public ASession {
public:
    HostSession();
    ~HostSession() override;

    void PrintMessage(const std::wstring& text, const MessageType& type) override;
    void RegisterOutputCb(IOutputListener* listener) override;
    void UnRegisterOutputCb(IOutputListener* listener) override;
    IView3D* GetCurrentView() override { return m_currentView; }

    OutputWindow& Output() { return m_output; }
    // Takes the view and makes it current.
    IView3D* AddView(std::unique_ptr<IView3D> view);
    // Destroys a view the session owns; the current view becomes the last one left.
    void RemoveView(IView3D* view);
    const std::vector<std::unique_ptr<IView3D>>& Views() const { return m_views; }
    // Makes a view current, or none with null; the session need not own it.
    void SetCurrentView(IView3D* view) { m_currentView = view; }

private:
    OutputWindow m_output;
    std::vector<std::unique_ptr<IView3D>> m_views;
    IView3D* m_currentView = nullptr;
};

} // namespace DorvCore
