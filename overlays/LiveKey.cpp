/*
 * Asks the library for a key's status and reads its first letter.
 */
#include "overlays/LiveKey.h"

namespace Dorv::Demo {

bool IsLiveKey(HC_KEY key) {
    if (key == 0)
        return false;
    char status[16] = {};
    HC_Show_Key_Status(key, status);
    return status[0] != 'i';
}

} // namespace Dorv::Demo
