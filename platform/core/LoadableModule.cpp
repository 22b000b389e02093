/*
 * Wraps the system's library loader in an owning handle: opening gives either a module or an error
 * text, and the handle is closed on destruction or when another module is moved in. A released
 * module holds null, which Close skips.
 */
#include "platform/core/LoadableModule.h"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace DorvCore {

namespace {

#if defined(_WIN32)
// The system's message for an error code, on one line.
std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : std::string();
    LocalFree(text);
    // Trailing breaks, spaces and full stops go first, so "Not found.\r\n" becomes "Not found";
    // breaks left inside turn into spaces below.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    for (char& c : message)
        if (c == '\r' || c == '\n')
            c = ' ';
    return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}
#endif

} // namespace

dorv::Result<LoadableModule> LoadableModule::Open(const std::filesystem::path& path) {
#if defined(_WIN32)
    // No message box for a missing dependency: the failure is reported as a line.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    void* handle = LoadLibraryW(path.c_str());
    // Read before the error mode is restored, because a later system call may overwrite the code.
    const DWORD code = GetLastError();
    SetErrorMode(previous);
    if (!handle)
        return dorv::Error(SystemMessage(code));
#else
    // RTLD_NOW resolves the symbols at once, so a missing function fails here and not at its first
    // call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, from which no string can be built.
        const char* reason = dlerror();
        return dorv::Error(reason ? reason : "unknown");
    }
#endif
    return LoadableModule(handle);
}

LoadableModule::~LoadableModule() {
    Close(m_handle);
}

LoadableModule& LoadableModule::operator=(LoadableModule&& other) noexcept {
    // Without this check a self-assignment would close the library it is meant to keep.
    if (this != &other) {
        Close(m_handle);
        m_handle = other.Release();
    }
    return *this;
}

void* LoadableModule::ExportOf(void* handle, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

void* LoadableModule::Release() {
    return std::exchange(m_handle, nullptr);
}

void LoadableModule::Close(void* handle) {
    if (!handle)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace DorvCore
