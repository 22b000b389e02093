/*
 * Stores the message and defines the destructor out of line.
 */
#include "host/framework/ZEPError.h"

namespace VELCommandsNamespace {

ZEPError::ZEPError(std::string message) : m_message(std::move(message)) {}
ZEPError::~ZEPError() = default;

} // namespace VELCommandsNamespace
