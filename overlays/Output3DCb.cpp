/*
 * Collects output text in a bounded queue and asks the owning overlay to redraw after each message
 * or clear; the overlay then reads the joined lines back through GetText. Registering stores the
 * session, so that the destructor knows which one to leave.
 */
#include "overlays/Output3DCb.h"

#include "host/core/Session.h"
#include "host/core/SessionMgr.h"
#include "overlays/OutputViewObjectHoops.h"

namespace Dorv::Demo {

Output3DCb::Output3DCb(OutputViewObjectHoops* owner) : m_owner(owner) {}

Output3DCb::~Output3DCb() {
    // A session that is no longer the current one is closing or closed: its listeners go
    // with it, and it must not be called.
    if (m_session && m_session == DorvCore::SessionMgr::Instance().GetCurrentSession())
        m_session->UnRegisterOutputCb(this);
    m_session = nullptr;
    m_lines.clear();
    m_owner = nullptr;
}

void Output3DCb::OnOutput(const std::wstring& text, const DorvCore::MessageType&) {
    AddLine(text);
    if (m_owner)
        m_owner->Display();
}

void Output3DCb::OnClear() {
    // Leaves one empty entry, which counts towards the limit until newer lines push it out.
    ResetLines(L"");
    if (m_owner)
        m_owner->Display();
}

void Output3DCb::AddLine(const std::wstring& text) {
    if (text.empty() || text == L"\n")
        return;
    // Makes room before the append: at a limit of 7 with 7 lines kept, one goes and the count
    // returns to 7. After the limit was lowered, several go at once.
    while (!m_lines.empty() && static_cast<int>(m_lines.size()) >= m_maxLines)
        m_lines.pop_front();
    m_lines.push_back(text + L'\n');
}

void Output3DCb::ResetLines(const std::wstring& text) {
    m_lines.clear();
    m_lines.push_back(text);
}

std::wstring Output3DCb::GetText() const {
    std::wstring text;
    for (const std::wstring& line : m_lines)
        text += line;
    return text;
}

void Output3DCb::SetMaxLines(int lines) {
    m_maxLines = lines < 2 ? 2 : lines;
}

void Output3DCb::RegisterWith(DorvCore::ASession& session) {
    session.RegisterOutputCb(this);
    m_session = &session;
}

void Output3DCb::UnregisterFrom(DorvCore::ASession& session) {
    session.UnRegisterOutputCb(this);
    if (m_session == &session)
        m_session = nullptr;
}

} // namespace Dorv::Demo
