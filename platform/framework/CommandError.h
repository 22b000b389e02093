#pragma once

#include <stdexcept>
#include <string>

#include "host/framework/Export.h"

namespace dorv::framework {

// A refused or failed command call; the message is one line for the user.
class DORV_FRAMEWORK_API CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message);
    ~CommandError() override;
};

} // namespace dorv::framework
