// The Windows calls of the bitmap reader: the system's on Windows, the platform's elsewhere.
#pragma once

#include "host/win32/FileMapping.h"
#include "host/win32/Gdi.h"
#include "host/win32/LocalMemory.h"
#include "host/win32/Module.h"
#include "host/win32/Types.h"
