#pragma once

// The import library's file access, confined: every file it opens, the model's own and those it
// refers to, goes through ModelFolder's checks. What was refused is kept, so that the importer
// can say why a file failed (or, when the rest loaded, what was left out).

#include "platform/model/ReferencedFile.h"

#include <assimp/DefaultIOSystem.h>

#include <string>
#include <vector>

namespace dorv::model {

class CheckedIOSystem final : public Assimp::DefaultIOSystem {
public:
    explicit CheckedIOSystem(const std::string& modelFile);

    bool Exists(const char* file) const override;
    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;

    const ModelFolder& Folder() const { return m_folder; }
    // One line each, in the order they happened, each once.
    const std::vector<std::string>& Refusals() const { return m_refusals; }
    void Refuse(const std::string& reason);

private:
    ModelFolder m_folder;
    // The OBJ reader's own guess when a material library fails ("car.obj" -> "car.mtl"): its
    // absence is no news to the user.
    std::string m_guessedMaterials;
    std::vector<std::string> m_refusals;
};

} // namespace dorv::model
