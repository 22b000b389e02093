/*
 * Defines the command base's constructor and destructor, both defaulted, out of line.
 */
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::HOOPS {

HoopsViewCommandBase::HoopsViewCommandBase() = default;
HoopsViewCommandBase::~HoopsViewCommandBase() = default;

} // namespace Dorv::HOOPS
