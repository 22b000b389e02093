/*
 * Implements a script command that defines a named texture from an image file. RunImpl opens the
 * segment the textures are kept in, has LoadTextureImage put the file's image there, and then
 * defines the texture on it. The image has to come first, since the texture options refer to it by
 * name. A failed load leaves RunImpl as an exception.
 */
#include "textures/CreateTexture.h"

#include "commands/AccessorFamily.h"
#include "commands/OptionsFactory.h"
#include "host/core/Utils.h"
#include "host/framework/ArgumentList.h"
#include "host/hoops/HC.h"
#include "textures/OptionString.h"
#include "textures/SegmentScope.h"
#include "textures/TextureImage.h"

#include <stdexcept>

namespace Dorv::Demo {

using VELCommandsNamespace::ArgumentList;
using VELCommandsNamespace::CommandBase;

namespace {
// Names the inserted image and is also the source in the texture options, so the two cannot drift
// apart.
constexpr const char* kImageName = "the_image";
constexpr const char* kTextureSegment = "/tmp";
} // namespace

CreateTexture::CreateTexture() {
    RegisterCommandInfo("CreateTexture", L"Define a named texture from the first image of a file.");
    using C = CreateTexture;
    DeclareInput<&C::SetTextureName, &C::GetTextureName>(
        this, "textureName", L"Name under which the texture is defined.", Required);
    DeclareInput<&C::SetTextureFile, &C::GetTextureFile>(
        this, "textureFile", L"Path of the image or metafile to take the texture from.", Required);
    DeclareInput<&C::SetTextureProperties, &C::GetTextureProperties>(
        this, "textureProperties",
        L"Properties of the texture. If empty, standard set of properties applies.", Optional);
    DeclareResult<&C::SetSuccess, &C::GetSuccess>(this, L"success/failure.");

    ArgumentList arguments;
    for (const char* name : {"textureName", "textureFile", "textureProperties"})
        arguments.AddArgument(name);
    RegisterArgList(arguments, nullptr);
}

CreateTexture::~CreateTexture() = default;

void CreateTexture::RunImpl() {
    // Stays false when a step below throws.
    m_success = false;
    HC_Set_Rendering_Options("texture interpolation");
    const std::string textureName = DorvCore::Utils::WstringToString(m_textureName);
    const std::string textureFile = DorvCore::Utils::WstringToString(m_textureFile);
    {
        // The scope closes the segment at the end of the block, also when the load throws, so the
        // segment open before is current again.
        SegmentScope textures(kTextureSegment);
        // Not open, the image and texture would land in whatever segment is open.
        if (!textures.IsOpen())
            throw std::runtime_error("cannot open the segment the textures are kept in");
        // The 1 makes the loader read the file first instead of only searching the images already
        // in the library.
        LoadTextureImage(kImageName, textureFile, 1);
        // Gives "tiling=repeat, parameterization source = world, source = the_image".
        const std::string options = FillOption(kTextureOptionsFormat, kImageName);
        HC_Define_Texture(textureName.c_str(), options.c_str());
    }
    m_success = true;
}

std::size_t CreateTexture::SizeOfImpl() const {
    return sizeof(CreateTexture);
}

CreateTexture* NewCreateTexture() {
    return new CreateTexture();
}

std::shared_ptr<CommandBase> MakeCreateTexture() {
    return std::shared_ptr<CommandBase>(NewCreateTexture());
}

std::shared_ptr<CommandBase> MakeCreateTextureOptions() {
    return MakeOptionsFor<MakeCreateTexture>();
}

} // namespace Dorv::Demo
