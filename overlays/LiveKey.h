#pragma once

#include "host/hoops/HC.h"

namespace Dorv::Demo {

// False for 0 and for a key the library reports as invalid (its status begins with 'i').
bool IsLiveKey(HC_KEY key);

} // namespace Dorv::Demo
