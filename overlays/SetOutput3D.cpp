/*
 * Switches an output overlay in the current HOOPS view on and off from script. The constructor
 * binds the script inputs to setters and getters, and RunImpl works from the members those setters
 * filled. It looks the overlay up by its fixed name, adds it only when turning on, and connects or
 * disconnects its listener with the session. Turning off does not remove the object from the view.
 */
#include "overlays/SetOutput3D.h"

#include "commands/AccessorFamily.h"
#include "commands/OptionsFactory.h"
#include "host/core/Session.h"
#include "host/core/ViewObjects.h"
#include "host/framework/ArgumentList.h"
#include "overlays/CurrentHoopsView.h"
#include "overlays/Output3DCb.h"
#include "overlays/OutputViewObjectHoops.h"

#include <string>

namespace Dorv::Demo {

using VELCommandsNamespace::ArgumentList;
using VELCommandsNamespace::CommandBase;

SetOutput3D::SetOutput3D() {
    // Zero is a usable percentage, so -1 marks a size or position that was not given.
    m_height = -1;
    m_width = -1;
    m_posx = -1;
    m_posy = -1;
    RegisterCommandInfo("SetOutput3D", L"Set ouput window to 3D window");
    using C = SetOutput3D;
    DeclareInput<&C::SetOn, &C::GetOn>(this, "on", L"Turn 3D output on/off", Required);
    DeclareInput<&C::SetHeight, &C::GetHeight>(this, "height", L"Height in pixels.", Optional);
    DeclareInput<&C::SetWidth, &C::GetWidth>(this, "width", L"Width in pixels.", Optional);
    DeclareInput<&C::SetPosX, &C::GetPosX>(this, "posx",
                                           L"Position X at % of the screen [0 - 100].", Optional);
    DeclareInput<&C::SetPosY, &C::GetPosY>(this, "posy",
                                           L"Position Y at % of the screen [0 - 100].", Optional);
    DeclareResult<&C::SetSuccess, &C::GetSuccess>(this, L"success or failure.");

    ArgumentList arguments;
    arguments.AddArgument("on");
    RegisterArgList(arguments, nullptr);
}

SetOutput3D::~SetOutput3D() = default;

void SetOutput3D::RunImpl() {
    // Set first, so a throw from the view lookup leaves false as the result.
    m_success = false;
    const CurrentHoopsView current = FindCurrentHoopsView();
    auto* existing =
        FindViewObjectOf<OutputViewObjectHoops>(current, kObjectName, "an output overlay");
    if (m_on) {
        OutputViewObjectHoops& overlay =
            existing ? *existing : AddViewObjectOf<OutputViewObjectHoops>(current, kObjectName);
        // Size and position go in before the listener is registered, so output that arrives
        // through it finds them set.
        overlay.SetSize(m_width, m_height);
        overlay.SetPosition(m_posx, m_posy);
        overlay.GetListener()->RegisterWith(*current.session);
    } else if (existing) {
        // Only this listener is called; OutputWindow::Clear would also drop the stored messages
        // and call the others.
        existing->GetListener()->OnClear();
        existing->GetListener()->UnregisterFrom(*current.session);
    }
    if (existing)
        existing->SetVisible(m_on);
    m_success = m_on;
}

std::size_t SetOutput3D::SizeOfImpl() const {
    return sizeof(SetOutput3D);
}

SetOutput3D* NewSetOutput3D() {
    return new SetOutput3D();
}

std::shared_ptr<CommandBase> MakeSetOutput3D() {
    return std::shared_ptr<CommandBase>(NewSetOutput3D());
}

std::shared_ptr<CommandBase> MakeSetOutput3DOptions() {
    return MakeOptionsFor<MakeSetOutput3D>();
}

} // namespace Dorv::Demo
