/*
 * Keeps one style record that SetNoteProperties writes and ShowNote reads.
 */
#include "notes/NoteStyle.h"

namespace Dorv::Demo {

NoteStyleRecord& NoteStyle() {
    static NoteStyleRecord style;
    return style;
}

} // namespace Dorv::Demo
