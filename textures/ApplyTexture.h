#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/framework/CommandBase.h"
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::Demo {

// Script command "ApplyTexture": gives the faces of one entity of the current HOOPS view a
// white specular colour and the named texture as diffuse colour. textureProperties is kept
// but the colour options are always the same. Throws "not a HOOPS view" without one.
class ApplyTexture : public Dorv::HOOPS::HoopsViewCommandBase {
public:
    ApplyTexture();
    ~ApplyTexture() override;

    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    void SetRenderId(const std::vector<std::uint64_t>& value) { m_renderId = value; }
    const std::vector<std::uint64_t>& GetRenderId() const { return m_renderId; }
    void SetTextureName(const std::wstring& value) { m_textureName = value; }
    const std::wstring& GetTextureName() const { return m_textureName; }
    void SetTextureProperties(const std::wstring& value) { m_textureProperties = value; }
    const std::wstring& GetTextureProperties() const { return m_textureProperties; }
    void SetSuccess(const bool& value) { m_success = value; }
    bool GetSuccess() const { return m_success; }

private:
    std::vector<std::uint64_t> m_renderId;
    std::wstring m_textureName;
    std::wstring m_textureProperties;
    bool m_success = false;
};

// The colour options of the entity's faces, the texture name in place of %s.
inline constexpr const char* kFaceColorFormat = "faces = (specular=white, diffuse=%s)";

ApplyTexture* NewApplyTexture();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeApplyTexture();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeApplyTextureOptions();

} // namespace Dorv::Demo
