#pragma once

#include <filesystem>
#include <string>

namespace DorvCore {

// A loaded shared library: dlopen on POSIX, LoadLibraryW on Windows. Closes it unless released.
class LoadableModule {
public:
    // Loads the library at path; on failure the module is empty and error says why, in one line.
    LoadableModule(const std::filesystem::path& path, std::string& error);
    ~LoadableModule();
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    explicit operator bool() const { return m_handle != nullptr; }
    // The address of the exported function name, or null.
    void* Export(const char* name) const { return ExportOf(m_handle, name); }
    static void* ExportOf(void* handle, const char* name);
    // Hands the library to the caller, who closes it with Close.
    void* Release();
    static void Close(void* handle);

private:
    void* m_handle = nullptr;
};

// A path as UTF-8 text for messages, on every system.
std::string PathText(const std::filesystem::path& path);

} // namespace DorvCore
