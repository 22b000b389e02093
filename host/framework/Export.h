#pragma once

// Symbols of the command framework library stay visible to plug-ins built with hidden
// visibility. On Windows the framework's DLL (built with DORV_FRAMEWORK_BUILD) exports them and
// everyone else imports them.
#if defined(_WIN32)
#if defined(DORV_FRAMEWORK_BUILD)
#define DORV_FRAMEWORK_API __declspec(dllexport)
#else
#define DORV_FRAMEWORK_API __declspec(dllimport)
#endif
#else
#define DORV_FRAMEWORK_API __attribute__((visibility("default")))
#endif
