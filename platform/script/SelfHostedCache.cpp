/*
 * Identifies the loaded engine library and reads a cache file whole or not at all. EngineBuildId
 * finds the library holding a known engine function, and FindBuildId searches its notes for the
 * GNU build id; without one, path, size and modification time are used. ReadSelfHostedCache
 * returns no bytes on any failure.
 */
#include "platform/script/SelfHostedCache.h"

#include <jsapi.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <string_view>
#include <sys/stat.h>

namespace dorv::script {

namespace {

struct Search {
    std::string_view library;
    std::string id;
};

int FindBuildId(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<Search*>(data);
    // Zero moves on to the next loaded object; any other value ends the walk.
    if (!info->dlpi_name || std::string_view(info->dlpi_name) != search.library)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE)
            continue;
        const char* at = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        const char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const char* name = at + sizeof note;
            // Name and data are padded to 4 bytes: a size of 5 takes up 8.
            const char* desc = name + ((note.n_namesz + 3) & ~3u);
            // A note reaching past its segment ends the scan of that segment.
            if (desc + note.n_descsz > end)
                break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0) {
                search.id.assign(desc, note.n_descsz);
                return 1;
            }
            at = desc + ((note.n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

} // namespace

bool EngineBuildId(JS::BuildIdCharVector* id) {
    Dl_info library{};
    if (!dladdr(reinterpret_cast<void*>(&JS_GetImplementationVersion), &library) ||
        !library.dli_fname)
        return id->append("mozjs", 5);
    Search search{library.dli_fname, {}};
    dl_iterate_phdr(&FindBuildId, &search);
    std::string text = "mozjs:" + search.id;
    if (search.id.empty()) {
        struct stat status {};
        if (::stat(library.dli_fname, &status) == 0)
            text += std::string(library.dli_fname) + ":" + std::to_string(status.st_size) + ":" +
                    std::to_string(status.st_mtim.tv_sec) + "." +
                    std::to_string(status.st_mtim.tv_nsec);
    }
    return id->append(text.data(), text.size());
}

std::vector<std::uint8_t> ReadSelfHostedCache(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    struct stat status {};
    // Asks the open file, not the path, so the size belongs to what is read. Empty files and those
    // of 64 MiB or more are refused.
    if (::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        status.st_size < (64 << 20)) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        // A short read drops everything, so callers do not get part of a cache.
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            bytes.clear();
    }
    std::fclose(file);
    return bytes;
}

} // namespace dorv::script
