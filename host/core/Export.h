#pragma once

// Marks the host's own classes and functions as exported from the platform libraries,
// whatever visibility the including library builds with.
#if defined(_WIN32)
#define DORV_HOST_API __declspec(dllimport)
#else
#define DORV_HOST_API __attribute__((visibility("default")))
#endif
