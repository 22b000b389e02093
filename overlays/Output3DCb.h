#pragma once

#include "host/core/IOutputListener.h"

#include <deque>
#include <string>

namespace DorvCore {
class ASession;
}

namespace Dorv::Demo {

class OutputViewObjectHoops;

// Keeps the last lines printed to the output window and has its overlay show them.
class Output3DCb : public DorvCore::IOutputListener {
public:
    static constexpr int kDefaultMaxLines = 7;

    explicit Output3DCb(OutputViewObjectHoops* owner);
    ~Output3DCb() override;

    void OnOutput(const std::wstring& text, const DorvCore::MessageType& kind) override;
    void OnClear() override;

    // Appends text and a line break, dropping the oldest lines beyond the limit. An empty
    // text or a lone line break is ignored.
    void AddLine(const std::wstring& text);
    // Keeps text alone, as it is.
    void ResetLines(const std::wstring& text);
    // The kept lines joined, oldest first.
    std::wstring GetText() const;
    // At least 2; lines already kept stay until the next one arrives.
    void SetMaxLines(int lines);
    int GetMaxLines() const { return m_maxLines; }
    const std::deque<std::wstring>& Lines() const { return m_lines; }

    // Registration with a session, remembered so that a listener that goes while still
    // registered leaves the session first.
    void RegisterWith(DorvCore::ASession& session);
    void UnregisterFrom(DorvCore::ASession& session);
    bool IsRegistered() const { return m_session != nullptr; }

    Output3DCb(const Output3DCb&) = delete;
    Output3DCb& operator=(const Output3DCb&) = delete;

private:
    std::deque<std::wstring> m_lines;
    int m_maxLines = kDefaultMaxLines;
    OutputViewObjectHoops* m_owner;
    DorvCore::ASession* m_session = nullptr;
};

} // namespace Dorv::Demo
