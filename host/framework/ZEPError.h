#pragma once

#include <string>

#include "host/framework/Export.h"

namespace VELCommandsNamespace {

// The framework's own error, thrown by pointer (`throw new ZEPError(...)`). Whoever catches
// it last owns it; the framework deletes it once it has read the message.
class DORV_FRAMEWORK_API ZEPError {
public:
    explicit ZEPError(std::string message);
    ZEPError(const ZEPError&) = default;
    ZEPError& operator=(const ZEPError&) = default;
    virtual ~ZEPError();
    const std::string& GetMessage() const { return m_message; }

private:
    std::string m_message;
};

} // namespace VELCommandsNamespace
