/*
 * Implements a script command that overwrites the shared note style, which ShowNote reads at each
 * run. The constructor seeds the direction and frame inputs from the style and declares the
 * inputs, setters fill the members, and RunImpl writes them back, unpacking the colours on the
 * way. Nothing here touches notes that already exist.
 */
#include "notes/SetNoteProperties.h"

#include <cstdint>

#include "commands/AccessorFamily.h"
#include "commands/OptionsFactory.h"
#include "host/framework/ArgumentList.h"
#include "notes/NoteStyle.h"

namespace Dorv::Demo {

using VELCommandsNamespace::ArgumentList;
using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::Nullable;

// The starting values are taken when the command is constructed, not when it runs, so an input
// left out writes back the style as it was then. The font has no such start: whatever m_font holds
// at the run replaces the style's font, an empty string included.
SetNoteProperties::SetNoteProperties()
    : m_textDir(NoteStyle().textDirection), m_textUp(NoteStyle().upDirection),
      m_hasFrame(NoteStyle().framed) {
    RegisterCommandInfo("SetNoteProperties", L"Set text properties for ShowNote command.");
    using C = SetNoteProperties;
    DeclareInput<&C::SetFont, &C::GetFont>(this, "font", L"Font for the note", Required);
    DeclareInput<&C::SetTextColor, &C::GetTextColor>(this, "textColor",
                                                     L"RGBAColor of the text of Null.", Optional);
    DeclareInput<&C::SetHasFrame, &C::GetHasFrame>(this, "hasFrame",
                                                   L"Draw a frame around the text", Optional);
    DeclareInput<&C::SetTextDir, &C::GetTextDir>(this, "textDir", L"Direction of text string",
                                                 Optional);
    DeclareInput<&C::SetTextUp, &C::GetTextUp>(this, "textUp", L"Up direction of string characters",
                                               Optional);
    DeclareInput<&C::SetFrameColor, &C::GetFrameColor>(
        this, "frameColor", L"RGBAColor of the text frame of Null.", Optional);
    DeclareResult<&C::SetSuccess, &C::GetSuccess>(this, L"Boolean true/false");

    ArgumentList arguments;
    for (const char* name : {"font", "textColor", "hasFrame", "textDir", "textUp", "frameColor"})
        arguments.AddArgument(name);
    RegisterArgList(arguments, nullptr);
    m_success = false;
}

SetNoteProperties::~SetNoteProperties() = default;

void SetNoteProperties::RunImpl() {
    m_success = false;
    NoteStyleRecord& style = NoteStyle();
    style.font = m_font;
    style.framed = m_hasFrame;
    style.textDirection = m_textDir;
    style.upDirection = m_textUp;
    // A colour without a value leaves the style's field as it is, so the returned false needs no
    // handling.
    UnpackColor(m_textColor, style.textColor);
    UnpackColor(m_frameColor, style.frameColor);
    m_success = true;
}

std::size_t SetNoteProperties::SizeOfImpl() const {
    return sizeof(SetNoteProperties);
}

bool UnpackColor(Nullable<int> value, DorvCore::RGBAColor& color) {
    if (!value.HasValue())
        return false;
    // Unsigned, because an alpha of 0x80 or more makes the int negative. 0x80FF4000 gives alpha
    // 128, red 255, green 64 and blue 0; a value packed without alpha, such as 0xFF4000, gives
    // alpha 0.
    const auto packed = static_cast<std::uint32_t>(value.GetValue());
    color.r = static_cast<std::uint8_t>((packed >> 16) & 0xFF);
    color.g = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    color.b = static_cast<std::uint8_t>(packed & 0xFF);
    color.a = static_cast<std::uint8_t>((packed >> 24) & 0xFF);
    return true;
}

SetNoteProperties* NewSetNoteProperties() {
    return new SetNoteProperties();
}

std::shared_ptr<CommandBase> MakeSetNoteProperties() {
    return std::shared_ptr<CommandBase>(NewSetNoteProperties());
}

std::shared_ptr<CommandBase> MakeSetNotePropertiesOptions() {
    return MakeOptionsFor<MakeSetNoteProperties>();
}

} // namespace Dorv::Demo
