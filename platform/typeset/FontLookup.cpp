/*
 * Turns a font name into font files by asking fontconfig. FontFilesFor looks the name up in a
 * table kept under a lock; on a miss FontPatternFor turns the name into a pattern and Sorted has
 * fontconfig rank the fonts for it. FontFileFor takes the head of that list. The fontconfig
 * objects are held by unique_ptrs with the deleters below, so an early return releases them too.
 */
#include "platform/typeset/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

namespace dorv::typeset {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct CharSetFree {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};

std::vector<FontFile> Sorted(const std::string& pattern) {
    std::unique_ptr<FcPattern, PatternFree> asked(
        FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    // A name that does not parse becomes an empty pattern, which the substitutions fill with the
    // configured defaults.
    if (!asked)
        asked.reset(FcPatternCreate());
    // Both substitutions have to come before the sort: they add the configured aliases and
    // defaults that it ranks by.
    FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
    FcDefaultSubstitute(asked.get());
    FcResult result = FcResultNoMatch;
    FcCharSet* coverage = nullptr;
    // FcTrue drops fonts that add no characters to those ranked before them, which keeps the
    // fallback list short.
    std::unique_ptr<FcFontSet, FontSetFree> set(
        FcFontSort(nullptr, asked.get(), FcTrue, &coverage, &result));
    std::unique_ptr<FcCharSet, CharSetFree> keep(coverage);
    std::vector<FontFile> files;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FontFile found{reinterpret_cast<const char*>(file), index};
        // The same file and face can turn up again; the better ranked entry stays.
        if (std::find(files.begin(), files.end(), found) == files.end())
            files.push_back(std::move(found));
    }
    return files;
}

// The name with fontconfig's pattern syntax escaped: a family name, never a size or property.
std::string Escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Unescaped, "Foo-12" would be read as family Foo at size 12.
        if (c == '\\' || c == '-' || c == ':' || c == ',')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Lower(const std::string& text) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Whether a font of this family is installed (compared without case).
bool IsInstalledFamily(const std::string& name) {
    std::unique_ptr<FcPattern, PatternFree> asked(FcPatternCreate());
    FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
    FcDefaultSubstitute(asked.get());
    FcResult result = FcResultNoMatch;
    // A match comes back even when the family is not installed, so the names it carries are
    // compared with the one asked for.
    std::unique_ptr<FcPattern, PatternFree> match(FcFontMatch(nullptr, asked.get(), &result));
    FcChar8* family = nullptr;
    for (int i = 0;
         match && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (family && Lower(reinterpret_cast<const char*>(family)) == Lower(name))
            return true;
    return false;
}

} // namespace

std::string FontPatternFor(const std::string& name) {
    // Checked before the generic words, or an installed "Times New Roman" would become "serif".
    if (!name.empty() && IsInstalledFamily(name))
        return Escaped(name);
    const std::string lower = Lower(name);
    auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    if (has("typewriter") || has("mono") || has("courier") || has("fixed"))
        return "monospace";
    // "MS Sans Serif" contains "serif" but must not get a serif font.
    if ((has("roman") || has("serif") || has("times")) && !has("sans"))
        return "serif";
    return Escaped(name);
}

std::vector<FontFile> FontFilesFor(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<FontFile>> known;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = known.find(name);
    if (it == known.end()) {
        // The table starts over once it holds 257 names; callers have copies, so none loses its
        // list.
        if (known.size() > 256)
            known.clear();
        it = known.emplace(name, Sorted(FontPatternFor(name))).first;
    }
    return it->second;
}

std::string FontFileFor(const std::string& name) {
    const std::vector<FontFile> files = FontFilesFor(name);
    return files.empty() ? std::string() : files.front().path;
}

} // namespace dorv::typeset
