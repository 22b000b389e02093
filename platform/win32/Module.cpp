#include "host/win32/Module.h"

// There are no per-thread notifications to turn off here.
BOOL WINAPI DisableThreadLibraryCalls(HMODULE /*hLibModule*/) {
    return TRUE;
}
