#pragma once

// The text note library's exports: dllexport while it builds (DORV_TEXTNOTE_BUILD), dllimport
// for its users on Windows; default visibility elsewhere.
#if defined(_WIN32)
#if defined(DORV_TEXTNOTE_BUILD)
#define DORV_TEXTNOTE_API __declspec(dllexport)
#else
#define DORV_TEXTNOTE_API __declspec(dllimport)
#endif
#else
#define DORV_TEXTNOTE_API __attribute__((visibility("default")))
#endif
