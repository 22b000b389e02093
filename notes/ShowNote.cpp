/*
 * Puts a text note into the current view. RunImpl looks up the view's "TextNote" object, reads the
 * style that SetNoteProperties maintains, builds a TextItem3D from the inputs and that style, adds
 * it to the object and shows or hides the object. Success is reported only when the last step has
 * been reached: a missing object ends the run quietly with false, and a coordinate out of range
 * leaves RunImpl as an exception.
 */
#include "notes/ShowNote.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "commands/AccessorFamily.h"
#include "commands/OptionsFactory.h"
#include "host/core/IView3D.h"
#include "host/core/Session.h"
#include "host/core/SessionMgr.h"
#include "host/core/TextItem3D.h"
#include "host/core/ViewObjects.h"
#include "host/framework/ArgumentList.h"
#include "notes/NoteStyle.h"

namespace Dorv::Demo {

using DorvCore::AViewObject;
using DorvCore::ICustomPropertyProvider;
using VELCommandsNamespace::ArgumentList;
using VELCommandsNamespace::CommandBase;

namespace {

// The current view's "TextNote" object, or null at the first step that finds nothing.
AViewObject* FindNoteHolder() {
    DorvCore::ASession* session = DorvCore::SessionMgr::Instance().GetCurrentSession();
    if (!session)
        return nullptr;
    DorvCore::IView3D* view = session->GetCurrentView();
    if (!view)
        return nullptr;
    // The view is asked for a second interface it may not implement; the pointer cast yields null
    // then.
    auto* provider = dynamic_cast<DorvCore::IViewObjectProvider*>(view);
    if (!provider)
        return nullptr;
    DorvCore::ViewObjectContainer* container = provider->GetViewObjects();
    if (!container)
        return nullptr;
    return container->FindViewObject("TextNote");
}

// The nearest single-precision value; a coordinate beyond its range is refused rather than
// converted (the conversion would be undefined).
float NearestFloat(double value, const char* name) {
    // The largest float is about 3.4e38, so 1e39 is refused while -2.5e10 passes. A NaN compares
    // false here and is passed on as a NaN.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw std::out_of_range(std::string(name) + " is out of the single-precision range");
    return static_cast<float>(value);
}

} // namespace

// RunImpl reads the members without asking which inputs were given, so an optional input left out
// counts with the value its member starts with.
ShowNote::ShowNote() {
    RegisterCommandInfo("ShowNote", L"Display a note in 3D text.");
    using C = ShowNote;
    DeclareInput<&C::SetObjectName, &C::GetObjectName>(
        this, "objectName",
        L"Name of the object, use to manipulate the object, for instance delete", Required);
    DeclareInput<&C::SetOn, &C::GetOn>(this, "on", L"Boolean true/false", Required);
    DeclareInput<&C::SetText, &C::GetText>(this, "text", L"Text of the note", Optional);
    DeclareInput<&C::SetPositionX, &C::GetPositionX>(
        this, "positionX", L"X coordinate of the note position", Optional);
    DeclareInput<&C::SetPositionY, &C::GetPositionY>(
        this, "positionY", L"Y coordinate of the note position", Optional);
    DeclareInput<&C::SetPositionZ, &C::GetPositionZ>(
        this, "positionZ", L"Z coordinate of the note position", Optional);
    DeclareInput<&C::SetHasPointerLine, &C::GetHasPointerLine>(
        this, "hasPointerLine", L"Draw a line from lower left text corner to PointTo", Optional);
    DeclareInput<&C::SetPointToX, &C::GetPointToX>(
        this, "pointToX", L"X coordinate of the PointTo position", Optional);
    DeclareInput<&C::SetPointToY, &C::GetPointToY>(
        this, "pointToY", L"Y coordinate of the PointTo position", Optional);
    DeclareInput<&C::SetPointToZ, &C::GetPointToZ>(
        this, "pointToZ", L"Z coordinate of the PointTo position", Optional);
    DeclareResult<&C::SetSuccess, &C::GetSuccess>(this, L"Boolean true/false");

    ArgumentList arguments;
    for (const char* name : {"objectName", "on", "text", "positionX", "positionY", "positionZ",
                             "hasPointerLine", "pointToX", "pointToY", "pointToZ"})
        arguments.AddArgument(name);
    RegisterArgList(arguments, nullptr);
}

ShowNote::~ShowNote() = default;

void ShowNote::RunImpl() {
    // Cleared first, so that neither the early return nor an exception leaves true from an earlier
    // run.
    m_success = false;
    AViewObject* holder = FindNoteHolder();
    // Casting a null holder gives null, so one test covers both a missing object and one that
    // cannot take items.
    auto* items = dynamic_cast<ICustomPropertyProvider*>(holder);
    if (!items)
        return;

    const NoteStyleRecord& style = NoteStyle();
    const std::wstring font = style.font;
    const auto textDirection = static_cast<DorvCore::TextDirection>(style.textDirection);
    const auto upDirection = static_cast<DorvCore::TextDirection>(style.upDirection);
    const bool framed = style.framed;
    const DorvCore::RGBAColor textColor = style.textColor;
    const DorvCore::RGBAColor frameColor = style.frameColor;

    // The coordinates are converted before the item is built, so a refused one leaves the holder
    // unchanged.
    auto item = std::make_unique<DorvCore::TextItem3D>(
        m_objectName, m_on, m_text, NearestFloat(m_positionX, "positionX"),
        NearestFloat(m_positionY, "positionY"), NearestFloat(m_positionZ, "positionZ"),
        textDirection, upDirection, framed, m_hasPointerLine, NearestFloat(m_pointToX, "pointToX"),
        NearestFloat(m_pointToY, "pointToY"), NearestFloat(m_pointToZ, "pointToZ"), font, textColor,
        frameColor);
    // release gives up ownership with the call; nothing here frees the item afterwards.
    items->AddCustomItem(item.release());

    if (m_on) {
        holder->SetVisible(true);
    } else {
        // The item is added even when the note is switched off. Hiding and clearing apply to the
        // holder as a whole, not just to the item named in m_objectName.
        holder->SetVisible(false);
        holder->Clear();
    }
    m_success = true;
}

std::size_t ShowNote::SizeOfImpl() const {
    return sizeof(ShowNote);
}

ShowNote* NewShowNote() {
    return new ShowNote();
}

std::shared_ptr<CommandBase> MakeShowNote() {
    return std::shared_ptr<CommandBase>(NewShowNote());
}

std::shared_ptr<CommandBase> MakeShowNoteOptions() {
    return MakeOptionsFor<MakeShowNote>();
}

} // namespace Dorv::Demo
