#include "app/plugin-host/CommandReference.h"

#include "platform/framework/ModuleReference.h"

namespace dorv::pluginhost {

namespace {

constexpr const char* kIntro = R"(# Script commands

This file is generated from the modules' own declarations by
`build/bin/plugin-host --list --markdown > docs/commands.md`; a test fails when it differs from
what the build generates. Do not edit it by hand: change the declarations or
`app/plugin-host/CommandReference.cpp` and generate it again.

## Calling a command

Each module is a global object of the scripts: `Demo.ShowNote(...)`. A command takes its
positional arguments in the order of the table's Position column, then optionally one object of
named arguments, `Demo.SetNoteProperties("DejaVu Sans", {hasFrame: true})`, or an options object,
`var o = new Demo.SetNotePropertiesOptions(); o.textDir = 3; Demo.SetNoteProperties("Mono", o)`.
A property left out takes the default of the table at every call, not the value of an earlier
call. A bad argument is one catchable error naming the command, the argument, what was expected
and what was received. `Demo.help()` lists the commands, `Demo.help("ShowNote")` one of them.

Colours are integers packed as 0xAARRGGBB: alpha in the top byte, then red, green and blue.
`0xFFFF0000` is opaque red, `0xFF00FF00` opaque green, `0xFF000000` opaque black; `null` (the
default) leaves the colour as it was. Values up to 0xFFFFFFFF are taken as they are written.

)";

// What the declarations cannot say: the host's choices and the commands' rules.
const std::vector<dorv::framework::ReferenceNote>& Notes() {
    static const std::vector<dorv::framework::ReferenceNote> notes = {
        {"Demo", "SetOutput3D", "",
         "The overlay mirrors the last lines of the output window in a window of its own over "
         "the 3D view; `on` false hides it. Sizes are in pixels, positions in percent of the "
         "view from its left and top edges, -1 for not given. With none given the overlay "
         "takes the left half of the view from its top down to 37.5 % of its height; otherwise a "
         "position left out is the left or top edge, a width "
         "left out reaches the view's middle (or its right edge from a position right of the "
         "middle) and a height left out reaches 37.5 % of the view down from its top (or the "
         "bottom edge from a position below that)."},
        {"Demo", "setPicture2D", "",
         "Shows the BMP file `bmpfile` in a window of the 3D view named after `name`. Size and "
         "position are used only when all four are given; otherwise the picture fills the view. "
         "With `on` false the picture is hidden and the command returns false."},
        {"Demo", "setPicture2D", "fitWindow",
         "true shows the picture at its own size in pixels, not stretched, when it is smaller "
         "than the view (its longer side against the view's side along it); a picture larger "
         "than the view by some factor is shown that factor smaller than the view. false (the "
         "default) stretches it over its window."},
        {"Demo", "setPicture2D", "onback",
         "true puts the picture behind the scene's content instead of over it."},
        {"Demo", "ShowNote", "",
         "The view's note holder keeps one note per `objectName`: a call with a known name "
         "replaces that note in place. `ShowNote(name, false)` hides and clears every note of "
         "the view, not only the named one (the holder's rule); the named note is kept as "
         "hidden, and the next call with `on` true shows the holder again with every note whose "
         "last call had `on` true. The note takes the style of the last `SetNoteProperties` at "
         "the time of the call. Its text faces the viewer; its frame is laid out from the text "
         "as drawn, with the same padding on every side, and the pointer line starts at the "
         "frame's lower-left corner (without a frame, at the text's)."},
        {"Demo", "SetNoteProperties", "",
         "Sets the style of the notes that later `ShowNote` calls place; notes already placed "
         "keep theirs. Each call sets the font, `hasFrame`, `textDir` and `textUp` (left out: "
         "false, 1 and 2) and, where given, the colours. Text in scripts that the note's font "
         "lacks is drawn with a system font that has it."},
        {"Demo", "SetNoteProperties", "textColor",
         "the text and the pointer line, packed 0xAARRGGBB (`0xFFFF0000` opaque red); the alpha "
         "byte is kept but notes are drawn opaque."},
        {"Demo", "SetNoteProperties", "frameColor", "the frame, packed as `textColor`."},
        {"Demo", "SetNoteProperties", "textDir",
         "the world axis along which the text reads: 1 +x, 2 +y, 3 +z, 4 -x, 5 -y, 6 -z. The "
         "text is always drawn facing the viewer, left to right and upright on screen: the two "
         "directions, as they appear on screen at the note's point, decide on which side of the "
         "point the text lies (1 and 2: the point is the text's lower-left corner; -x on screen "
         "puts the text to the left of the point). A value not listed, or `textDir` and "
         "`textUp` on the same axis, falls back to 1 and 2."},
        {"Demo", "SetNoteProperties", "textUp",
         "the world axis towards which the characters' tops point, with the values of "
         "`textDir`: it decides whether the text lies above the point (up on screen) or below "
         "it."},
        {"Demo", "CreateTexture", "",
         "Reads `textureFile` with the graphics library's reader: a PNG or BMP picture, or a "
         "text metafile whose first image is taken (see [metafile.md](metafile.md)). A file "
         "that cannot be read is an error naming the file and the reason; a name already "
         "defined is defined again."},
        {"Demo", "CreateTexture", "textureProperties",
         "accepted and stored; the texture is always defined with the standard set."},
        {"Demo", "ApplyTexture", "",
         "Puts the texture as the diffuse colour on the faces of the entity whose render "
         "identifier is `renderId` (`Host.entities()` lists the model's faces as `{name, "
         "renderId}` objects). A render id that names no face of the view changes nothing, and "
         "the command returns false."},
        {"Demo", "ApplyTexture", "textureProperties",
         "does nothing: it is accepted and stored, and the faces always get the standard set."},
    };
    return notes;
}

} // namespace

std::string CommandReferenceMarkdown(const std::vector<dorv::framework::ModuleInfo>& modules) {
    return dorv::framework::FormatReferenceMarkdown(modules, Notes(), kIntro);
}

} // namespace dorv::pluginhost
