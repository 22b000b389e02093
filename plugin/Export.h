#pragma once

// The plug-in builds with hidden visibility; only what carries this mark is exported.
#if defined(_WIN32)
#define DEMO_EXPORT __declspec(dllexport)
#else
#define DEMO_EXPORT __attribute__((visibility("default")))
#endif
