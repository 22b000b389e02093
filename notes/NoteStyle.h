#pragma once

#include <string>

#include "host/core/RGBAColor.h"

namespace Dorv::Demo {

// The process-wide look of text notes.
struct NoteStyleRecord {
    std::wstring font;
    DorvCore::RGBAColor textColor{0, 0, 0, 255};
    bool framed = false;
    int textDirection = 1;
    int upDirection = 2;
    DorvCore::RGBAColor frameColor{0, 0, 0, 255};
};

// The note style, created with its initial values on first use.
NoteStyleRecord& NoteStyle();

} // namespace Dorv::Demo
