#pragma once

#include "host/core/Export.h"
#include "host/core/MessageType.h"

#include <string>

namespace DorvCore {

class IOutputListener;
class IView3D;

// One open document of the host: its output window and its current view.
class DORV_HOST_API ASession {
public:
    virtual ~ASession();
    // Prints to the output window; every registered listener receives the message.
    virtual void PrintMessage(const std::wstring& text, const MessageType& type) = 0;
    // Registering a listener twice keeps one registration.
    virtual void RegisterOutputCb(IOutputListener* listener) = 0;
    virtual void UnRegisterOutputCb(IOutputListener* listener) = 0;
    // The view commands act on, or null.
    virtual IView3D* GetCurrentView() = 0;
};

} // namespace DorvCore
