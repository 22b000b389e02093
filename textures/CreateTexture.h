#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/framework/CommandBase.h"
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::Demo {

// Script command "CreateTexture": reads a file into the include library, copies its first
// image into "/tmp" as "the_image" and defines a texture of the given name on it there.
// textureProperties is kept but the texture options are always the same. A file that yields
// no image ends the run with an error naming the file and defines nothing.
class CreateTexture : public Dorv::HOOPS::HoopsViewCommandBase {
public:
    CreateTexture();
    ~CreateTexture() override;

    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    void SetTextureName(const std::wstring& value) { m_textureName = value; }
    const std::wstring& GetTextureName() const { return m_textureName; }
    void SetTextureFile(const std::wstring& value) { m_textureFile = value; }
    const std::wstring& GetTextureFile() const { return m_textureFile; }
    void SetTextureProperties(const std::wstring& value) { m_textureProperties = value; }
    const std::wstring& GetTextureProperties() const { return m_textureProperties; }
    void SetSuccess(const bool& value) { m_success = value; }
    bool GetSuccess() const { return m_success; }

private:
    std::wstring m_textureName;
    std::wstring m_textureFile;
    std::wstring m_textureProperties;
    bool m_success = false;
};

// The options every texture of CreateTexture gets.
inline constexpr const char* kTextureOptionsFormat =
    "tiling=repeat, parameterization source = world, source = %s";

CreateTexture* NewCreateTexture();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeCreateTexture();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeCreateTextureOptions();

} // namespace Dorv::Demo
