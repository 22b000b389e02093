// Module notifications.
#pragma once

#include "host/win32/Types.h"

#ifndef _WIN32

// Stops thread attach and detach calls to the module's DllMain.
DORV_WIN32_API BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);

#endif
