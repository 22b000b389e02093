#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/core/RGBAColor.h"
#include "host/framework/CommandBase.h"
#include "host/framework/Nullable.h"
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::Demo {

// Script command "SetNoteProperties": replaces the note style. Left out, hasFrame, textDir
// and textUp keep the style's current values; a colour left out leaves its colour alone.
class SetNoteProperties : public Dorv::HOOPS::HoopsViewCommandBase {
public:
    SetNoteProperties();
    ~SetNoteProperties() override;

    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    void SetFont(const std::wstring& value) { m_font = value; }
    const std::wstring& GetFont() const { return m_font; }
    void SetTextDir(const int& value) { m_textDir = value; }
    int GetTextDir() const { return m_textDir; }
    void SetTextUp(const int& value) { m_textUp = value; }
    int GetTextUp() const { return m_textUp; }
    void SetTextColor(const VELCommandsNamespace::Nullable<int>& value) { m_textColor = value; }
    const VELCommandsNamespace::Nullable<int>& GetTextColor() const { return m_textColor; }
    void SetFrameColor(const VELCommandsNamespace::Nullable<int>& value) { m_frameColor = value; }
    const VELCommandsNamespace::Nullable<int>& GetFrameColor() const { return m_frameColor; }
    void SetHasFrame(const bool& value) { m_hasFrame = value; }
    bool GetHasFrame() const { return m_hasFrame; }
    void SetSuccess(const bool& value) { m_success = value; }
    bool GetSuccess() const { return m_success; }

private:
    std::wstring m_font;
    int m_textDir;
    int m_textUp;
    VELCommandsNamespace::Nullable<int> m_textColor;
    VELCommandsNamespace::Nullable<int> m_frameColor;
    bool m_hasFrame;
    bool m_success = false;
};

// Fills `color` from a value packed 0xAARRGGBB; false (colour unchanged) without a value.
bool UnpackColor(VELCommandsNamespace::Nullable<int> value, DorvCore::RGBAColor& color);

SetNoteProperties* NewSetNoteProperties();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeSetNoteProperties();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeSetNotePropertiesOptions();

} // namespace Dorv::Demo
