#include "platform/core/HostSession.h"

#include "host/core/IView3D.h"

#include <algorithm>

namespace DorvCore {

HostSession::HostSession() = default;

HostSession::~HostSession() {
    // Views (and the view objects in them) go before the output window they listen to.
    m_currentView = nullptr;
    m_views.clear();
}

void HostSession::PrintMessage(const std::wstring& text, const MessageType& type) {
    m_output.Print(text, type);
}

void HostSession::RegisterOutputCb(IOutputListener* listener) {
    m_output.AddListener(listener);
}

void HostSession::UnRegisterOutputCb(IOutputListener* listener) {
    m_output.RemoveListener(listener);
}

IView3D* HostSession::AddView(std::unique_ptr<IView3D> view) {
    m_currentView = view.get();
    m_views.push_back(std::move(view));
    return m_currentView;
}

void HostSession::RemoveView(IView3D* view) {
    auto it = std::find_if(m_views.begin(), m_views.end(),
                           [view](const auto& owned) { return owned.get() == view; });
    if (it == m_views.end())
        return;
    // Take it out of the list before it is destroyed, so the session never hands it out.
    std::unique_ptr<IView3D> doomed = std::move(*it);
    m_views.erase(it);
    if (m_currentView == view)
        m_currentView = m_views.empty() ? nullptr : m_views.back().get();
}

} // namespace DorvCore
