#pragma once

// Marks the host's own classes and functions as exported from the platform libraries,
// whatever visibility the including library builds with. On Windows they are exported by the
// host's core DLL (which builds with DORV_CORE_BUILD) and imported by everyone else.
#if defined(_WIN32)
#if defined(DORV_CORE_BUILD)
#define DORV_HOST_API __declspec(dllexport)
#else
#define DORV_HOST_API __declspec(dllimport)
#endif
#else
#define DORV_HOST_API __attribute__((visibility("default")))
#endif
