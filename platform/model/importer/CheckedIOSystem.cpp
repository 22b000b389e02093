/*
 * Opens files for the import library, read-only and only through ModelFolder, and notes down why
 * one was refused. Open asks the folder for a descriptor, wraps it in a stream and hands that to
 * the library.
 */
#include "platform/model/importer/CheckedIOSystem.h"

#include <assimp/DefaultIOStream.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace dorv::model {

namespace {

// The library's stream over a file we opened ourselves.
class CheckedStream final : public Assimp::DefaultIOStream {
public:
    CheckedStream(FILE* file, const std::string& name) : DefaultIOStream(file, name) {}
};

} // namespace

CheckedIOSystem::CheckedIOSystem(const std::string& modelFile) : m_folder(modelFile) {
    // Searching for a slash too keeps a dot in a folder's name from passing for an extension.
    // "Car.OBJ" gives "Car.mtl".
    const std::size_t dot = modelFile.find_last_of("./");
    if (dot != std::string::npos && modelFile[dot] == '.' && modelFile.size() - dot == 4) {
        std::string extension = modelFile.substr(dot + 1);
        for (char& c : extension)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (extension == "obj")
            m_guessedMaterials = modelFile.substr(0, dot + 1) + "mtl";
    }
}

bool CheckedIOSystem::Exists(const char* file) const {
    return file && m_folder.Allows(file);
}

void CheckedIOSystem::Refuse(const std::string& reason) {
    if (std::find(m_refusals.begin(), m_refusals.end(), reason) == m_refusals.end())
        m_refusals.push_back(reason);
}

Assimp::IOStream* CheckedIOSystem::Open(const char* file, const char* mode) {
    if (!file || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') ||
        std::strchr(mode, '+'))
        return nullptr; // the importer only reads
    const Result<int> opened = m_folder.Open(file);
    if (!opened) {
        // Only the guessed file's absence goes unrecorded; any other failure of it is still
        // reported.
        if (file != m_guessedMaterials || !opened.GetError().Is(ReferenceFailure::Missing))
            Refuse(opened.GetError().Reason());
        return nullptr;
    }
    const int fd = opened.Value();
    FILE* stream = fdopen(fd, "rb");
    // Until fdopen succeeds the descriptor is ours to close; afterwards the stream owns it.
    if (!stream) {
        close(fd);
        return nullptr;
    }
    return new CheckedStream(stream, file);
}

} // namespace dorv::model
