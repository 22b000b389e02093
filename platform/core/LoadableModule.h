#pragma once

#include "platform/base/Result.h"

#include <filesystem>
#include <string>

namespace DorvCore {

// A loaded shared library: dlopen on POSIX, LoadLibraryW on Windows. Closes it unless released.
class LoadableModule {
public:
    // Loads the library at path; a failure says why, in one line.
    static dorv::Result<LoadableModule> Open(const std::filesystem::path& path);
    ~LoadableModule();
    LoadableModule(LoadableModule&& other) noexcept : m_handle(other.Release()) {}
    LoadableModule& operator=(LoadableModule&& other) noexcept;

    explicit operator bool() const { return m_handle != nullptr; }
    // The address of the exported function name, or null.
    void* Export(const char* name) const { return ExportOf(m_handle, name); }
    static void* ExportOf(void* handle, const char* name);
    // Hands the library to the caller, who closes it with Close.
    void* Release();
    static void Close(void* handle);

private:
    explicit LoadableModule(void* handle) : m_handle(handle) {}

    void* m_handle = nullptr;
};

// A path as UTF-8 text for messages, on every system.
std::string PathText(const std::filesystem::path& path);

} // namespace DorvCore
