/*
 * Appends argument names in call order, without checking for duplicates.
 */
#include "host/framework/ArgumentList.h"

namespace VELCommandsNamespace {

void ArgumentList::AddArgument(const std::string& name) {
    m_names.push_back(name);
}

} // namespace VELCommandsNamespace
