// Files, file mappings and handles.
#pragma once

#include "host/win32/Types.h"

#ifndef _WIN32

// CreateFileW reports failure with this all-ones value, while CreateFileMappingW and MapViewOfFile
// report it with null, so each result needs its own test.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
// Also the low half of some real sizes, so alone it proves failure only for files under 4 GiB.
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;

// The name is narrowed to UTF-8 for open(); only reading an existing file is supported.
DORV_WIN32_API HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess,
                                         DWORD dwShareMode,
                                         LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                         DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                         HANDLE hTemplateFile);
// Returns the low 32 bits; the high half goes to lpFileSizeHigh unless that is null. A 5 GiB file
// gives 0x40000000 and 1.
DORV_WIN32_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
// A maximum size of 0, 0 takes the file's current size, which fails for an empty file.
DORV_WIN32_API HANDLE WINAPI CreateFileMappingW(HANDLE hFile,
                                                LPSECURITY_ATTRIBUTES lpFileMappingAttributes,
                                                DWORD flProtect, DWORD dwMaximumSizeHigh,
                                                DWORD dwMaximumSizeLow, LPCWSTR lpName);
// A count of 0 maps from the offset to the end of the mapping.
DORV_WIN32_API LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                                           DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                                           SIZE_T dwNumberOfBytesToMap);
// Takes the address MapViewOfFile returned, not the mapping handle.
DORV_WIN32_API BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress);
DORV_WIN32_API BOOL WINAPI CloseHandle(HANDLE hObject);

#endif
