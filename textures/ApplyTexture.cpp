/*
 * A command that puts a named texture on one face of the model in the current HOOPS view. The
 * constructor declares the inputs and the result to the command framework; RunImpl then opens the
 * face's segment from its render id and sets the texture as its face colour. A render id that
 * opens no segment ends in a false result, while a missing HOOPS view throws. The functions at the
 * end create the command and its options for callers.
 */
#include "textures/ApplyTexture.h"

#include <stdexcept>

#include "commands/AccessorFamily.h"
#include "commands/OptionsFactory.h"
#include "host/core/RenderId.h"
#include "host/core/Session.h"
#include "host/core/SessionMgr.h"
#include "host/core/Utils.h"
#include "host/framework/ArgumentList.h"
#include "host/hoops/HC.h"
#include "host/hoops/SegmentManager.h"
#include "host/hoops/View3DAdapterHoops.h"
#include "host/hoops/View3DHoops.h"
#include "textures/OptionString.h"

namespace Dorv::Demo {

using VELCommandsNamespace::ArgumentList;
using VELCommandsNamespace::CommandBase;

namespace {

// dynamic_cast passes a null view through as null, so the one check below covers no session, no
// view, another kind of view and a view without an adapter.
Dorv::HOOPS::View3DHoops& CurrentHoopsView() {
    DorvCore::ASession* session = DorvCore::SessionMgr::Instance().GetCurrentSession();
    auto* view =
        session ? dynamic_cast<Dorv::HOOPS::View3DHoops*>(session->GetCurrentView()) : nullptr;
    if (!view || !view->GetHoopsAdapter())
        throw std::runtime_error("not a HOOPS view");
    return *view;
}

} // namespace

ApplyTexture::ApplyTexture() {
    RegisterCommandInfo("ApplyTexture", L"Apply a texture to an entity (face)");
    using C = ApplyTexture;
    DeclareInput<&C::SetRenderId, &C::GetRenderId>(
        this, "renderId", L"The \"renderid\" of a face to apply texture to.", Required);
    DeclareInput<&C::SetTextureName, &C::GetTextureName>(
        this, "textureName", L"Name of a texture made by CreateTexture.", Required);
    DeclareInput<&C::SetTextureProperties, &C::GetTextureProperties>(
        this, "textureProperties",
        L"Properties of the texture. If empty, standard set of properties applies.", Optional);
    DeclareResult<&C::SetSuccess, &C::GetSuccess>(this, L"success/failure.");

    ArgumentList arguments;
    // These names repeat the declared inputs' names and have to change together with them.
    for (const char* name : {"renderId", "textureName", "textureProperties"})
        arguments.AddArgument(name);
    RegisterArgList(arguments, nullptr);
}

ApplyTexture::~ApplyTexture() = default;

void ApplyTexture::RunImpl() {
    // Cleared first, so that a run that throws does not keep the success of an earlier one.
    m_success = false;
    std::vector<std::uint64_t> parts(m_renderId.size());
    for (std::size_t i = 0; i < m_renderId.size(); ++i)
        parts[i] = m_renderId[i];
    auto origin = DorvCore::RenderId::OriginModel;
    DorvCore::RenderId renderId(parts, origin);

    // Fetched before the picture is opened: if this throws, there is nothing to close.
    Dorv::HOOPS::View3DHoops& view = CurrentHoopsView();
    Dorv::HOOPS::SegmentManager& segments = view.GetHoopsAdapter()->GetSegmentManager();
    segments.OpenPicture();
    bool opened = false;
    try {
        // A render id that names no face leaves the picture open: colouring it would colour
        // the whole model.
        opened = segments.OpenSegment(renderId);
        if (opened) {
            const std::string name = DorvCore::Utils::WstringToString(m_textureName);
            const std::string options = FillOption(kFaceColorFormat, name);
            HC_Set_Color(options.c_str());
        }
    } catch (...) {
        // An exception must not leave segments or the picture open for whatever draws next. They
        // close in reverse order of opening, as on the normal path below.
        segments.CloseAllOpenSegments();
        segments.ClosePicture();
        throw;
    }
    segments.CloseAllOpenSegments();
    segments.ClosePicture();
    // Set last, once everything is closed without an exception.
    m_success = opened;
}

std::size_t ApplyTexture::SizeOfImpl() const {
    return sizeof(ApplyTexture);
}

// The caller owns the raw pointer; MakeApplyTexture hands it straight to a shared_ptr.
ApplyTexture* NewApplyTexture() {
    return new ApplyTexture();
}

std::shared_ptr<CommandBase> MakeApplyTexture() {
    return std::shared_ptr<CommandBase>(NewApplyTexture());
}

// The factory is a template argument, so the options are built for the command that
// MakeApplyTexture creates.
std::shared_ptr<CommandBase> MakeApplyTextureOptions() {
    return MakeOptionsFor<MakeApplyTexture>();
}

} // namespace Dorv::Demo
