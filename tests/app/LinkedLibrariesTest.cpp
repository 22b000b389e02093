// What the built programs and plug-ins link, read from their dynamic sections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED entries of a 64-bit ELF file; empty for anything else.
std::vector<std::string> NeededLibraries(const std::filesystem::path& file) {
    // Opening at the end makes tellg return the file's size. A file that cannot be opened gives no
    // bytes and so ends as an empty list.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::string> needed;
    Elf64_Ehdr header{};
    if (bytes.size() < sizeof header)
        return needed;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return needed;
    // A section header that would reach past the end of the file comes back zeroed. Its type is
    // then SHT_NULL, so the loop below skips it.
    const auto section = [&](std::size_t index) {
        Elf64_Shdr entry{};
        const std::size_t at = header.e_shoff + index * header.e_shentsize;
        if (at + sizeof entry <= bytes.size())
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
        return entry;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // A dynamic section's sh_link is the index of the string table that holds its names.
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (std::size_t at = dynamic.sh_offset;
             at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
             at + sizeof(Elf64_Dyn) <= bytes.size();
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            // The entry holds an offset into that table, not a position in the file: a table at
            // 4096 and a value of 16 put the name at byte 4112. Other tags use the same field
            // differently, so the tag is checked before the name is used.
            const std::size_t name = strings.sh_offset + entry.d_un.d_val;
            if (entry.d_tag == DT_NEEDED && name < bytes.size())
                needed.emplace_back(bytes.data() + name);
        }
    }
    return needed;
}

TEST(LinkedLibraries, NothingLinksDuktapeAndTheHostLinksSpiderMonkey) {
    // Counts the files that yielded at least one library. Were the folders empty or the reader
    // broken, the loop would check nothing and still pass, which the minimum below prevents.
    std::size_t read = 0;
    for (const char* folder : {BIN_DIR, PLUGIN_DIR, LIB_DIR}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            const std::vector<std::string> needed = NeededLibraries(entry.path());
            read += needed.empty() ? 0 : 1;
            for (const std::string& library : needed)
                EXPECT_THAT(library, testing::Not(testing::HasSubstr("duktape"))) << entry.path();
        }
    }
    EXPECT_GT(read, 3u);
    EXPECT_THAT(NeededLibraries(PLUGIN_HOST),
                testing::Contains(testing::StartsWith("libmozjs-102")));
}

} // namespace
