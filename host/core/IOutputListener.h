#pragma once

#include "host/core/Export.h"
#include "host/core/MessageType.h"

#include <string>

namespace DorvCore {

// Receives every message printed to a session's output window, and its clearing.
class DORV_HOST_API IOutputListener {
public:
    IOutputListener();
    virtual void OnOutput(const std::wstring& text, const MessageType& kind) = 0;
    virtual void OnClear() = 0;
    // Shows a short hint beside the output; the base prints nothing.
    virtual void ShowToolTip(const std::wstring& text);
    virtual ~IOutputListener();

    IOutputListener(const IOutputListener&) = delete;
    IOutputListener& operator=(const IOutputListener&) = delete;
};

} // namespace DorvCore
