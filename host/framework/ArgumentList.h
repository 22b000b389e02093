#pragma once

#include <string>
#include <vector>

#include "host/framework/Export.h"

namespace VELCommandsNamespace {

// The property names of a command's positional arguments, in call order.
class DORV_FRAMEWORK_API ArgumentList {
public:
    void AddArgument(const std::string& name);
    const std::vector<std::string>& GetNames() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

} // namespace VELCommandsNamespace
