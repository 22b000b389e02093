#pragma once

// Font files for a font name, through fontconfig.
//
//   for (const FontFile& file : FontFilesFor("DejaVu Sans")) ... // the font, then fallbacks

#include "host/core/Export.h"

#include <string>
#include <vector>

namespace dorv::typeset {

struct FontFile {
    std::string path;
    int index = 0; // face in a font collection
    bool operator==(const FontFile&) const = default;
};

// The font that best matches name first, then the system's fonts in fontconfig's order of
// preference that cover characters the earlier ones lack. Generic names ("mono", "typewriter",
// "courier", "roman", "serif", "times") ask for the system's monospace or serif font; an empty
// or unknown name gives the system's default. Empty only when fontconfig finds no font at all.
// Results are kept per name; safe to call from any thread.
DORV_HOST_API std::vector<FontFile> FontFilesFor(const std::string& name);

// The path of the font that best matches name, FontFilesFor(name)'s first; empty without one.
DORV_HOST_API std::string FontFileFor(const std::string& name);

// The fontconfig pattern asked for a font name (after the generic names are mapped).
DORV_HOST_API std::string FontPatternFor(const std::string& name);

} // namespace dorv::typeset
