/*
 * Shows, updates or hides named pictures in the current HOOPS view from script. The constructor
 * binds the inputs to setters; RunImpl turns the name into a view object name, looks for a picture
 * under it and creates one only when turning on. A run with on passes on all the settings held in
 * the command, so a size, position or mode left at its default is passed too, in place of what an
 * earlier run gave. Turning off does not remove the object.
 */
#include "overlays/SetPicture2D.h"

#include "commands/AccessorFamily.h"
#include "commands/OptionsFactory.h"
#include "host/core/ViewObjects.h"
#include "host/framework/ArgumentList.h"
#include "overlays/CurrentHoopsView.h"
#include "overlays/Picture2DViewObjectHoops.h"

namespace Dorv::Demo {

using VELCommandsNamespace::ArgumentList;
using VELCommandsNamespace::CommandBase;

SetPicture2D::SetPicture2D() {
    m_name = L"Picture2D";
    m_height = -1;
    m_width = -1;
    m_posx = -1;
    m_posy = -1;
    m_bmpfile.clear();
    m_onback = false;
    m_fitWindow = false;
    RegisterCommandInfo("setPicture2D", L"Displays picture in 3D picture");
    using C = SetPicture2D;
    DeclareInput<&C::SetName, &C::GetName>(this, "name", L"Name of picture object", Required);
    DeclareInput<&C::SetOn, &C::GetOn>(this, "on", L"Turn picture output on/off", Required);
    DeclareInput<&C::SetHeight, &C::GetHeight>(this, "height", L"Height in pixels.", Optional);
    DeclareInput<&C::SetWidth, &C::GetWidth>(this, "width", L"Width in pixels.", Optional);
    DeclareInput<&C::SetPosX, &C::GetPosX>(this, "posx",
                                           L"Position X at % of the screen [0 - 100].", Optional);
    DeclareInput<&C::SetPosY, &C::GetPosY>(this, "posy",
                                           L"Position Y at % of the screen [0 - 100].", Optional);
    DeclareInput<&C::SetBmpFile, &C::GetBmpFile>(this, "bmpfile", L"Source file.", Optional);
    DeclareInput<&C::SetOnBack, &C::GetOnBack>(this, "onback", L"Display on background.", Optional);
    DeclareInput<&C::SetFitWindow, &C::GetFitWindow>(this, "fitWindow", L"Fit image to window.",
                                                     Optional);
    DeclareResult<&C::SetSuccess, &C::GetSuccess>(this, L"success or failure.");

    ArgumentList arguments;
    arguments.AddArgument("name");
    arguments.AddArgument("on");
    RegisterArgList(arguments, nullptr);
}

SetPicture2D::~SetPicture2D() = default;

// The name "Logo" gives "Picture2D_Logo". The unit 0x0141 keeps 0x41 and becomes 'A', so names
// with equal low bytes address the same picture. An empty name gives the prefix alone.
std::string PictureObjectName(const std::wstring& name) {
    std::string narrow = SetPicture2D::kObjectPrefix;
    for (wchar_t unit : name)
        narrow += static_cast<char>(static_cast<unsigned char>(static_cast<unsigned>(unit) & 0xFF));
    return narrow;
}

void SetPicture2D::RunImpl() {
    m_success = false;
    const CurrentHoopsView current = FindCurrentHoopsView();
    const std::string objectName = PictureObjectName(m_name);
    // Names with the prefix are the pictures'.
    auto* existing = FindViewObjectOf<Picture2DViewObjectHoops>(current, objectName, "a picture");
    if (m_on) {
        Picture2DViewObjectHoops& picture =
            existing ? *existing : AddViewObjectOf<Picture2DViewObjectHoops>(current, objectName);
        picture.SetSize(m_width, m_height);
        picture.SetPosition(m_posx, m_posy);
        picture.SetBitmapFile(m_bmpfile);
        picture.SetOnBack(m_onback);
        picture.SetFitWindow(m_fitWindow);
        // A new picture is shown here, since existing stays null for it below.
        picture.SetVisible(true);
    }
    // For off, hiding is all that happens; when no picture has the name, nothing is created or
    // changed.
    if (existing)
        existing->SetVisible(m_on);
    // Mirrors the input: hiding a picture ends with false as the result.
    m_success = m_on;
}

// sizeof takes the static type, so a class derived from this one needs its own override.
std::size_t SetPicture2D::SizeOfImpl() const {
    return sizeof(SetPicture2D);
}

SetPicture2D* NewSetPicture2D() {
    return new SetPicture2D();
}

std::shared_ptr<CommandBase> MakeSetPicture2D() {
    return std::shared_ptr<CommandBase>(NewSetPicture2D());
}

std::shared_ptr<CommandBase> MakeSetPicture2DOptions() {
    return MakeOptionsFor<MakeSetPicture2D>();
}

} // namespace Dorv::Demo
