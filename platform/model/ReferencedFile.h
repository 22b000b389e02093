#pragma once

// The files a model file refers to (glTF buffers and images, OBJ material libraries and their
// images, ...) are read only from the model's folder and below, after links are followed, and
// only when they are regular files: a FIFO would block the reader, a device never end.
//
//   dorv::model::ModelFolder folder("models/car.gltf");
//   const Result<int> fd = folder.Open("models/../../etc/passwd");
//   // fails: "refers to '../../etc/passwd', outside its folder (refused)"

#include "platform/base/Result.h"

#include <string>

namespace dorv::model {

// What Open's callers tell apart: a file that is not there (the rest are refusals).
enum class ReferenceFailure { Missing = 1 };

class ModelFolder {
public:
    // modelFile: the model file as given; its folder bounds what it may refer to.
    explicit ModelFolder(const std::string& modelFile);

    // Opens a referenced file for reading (close-on-exec); the descriptor, or one line of
    // reason. A path outside the folder gets the same reason whether or not it exists; a FIFO,
    // device, socket or folder is refused from its type before it is opened.
    Result<int> Open(const std::string& path) const;
    // Whether Open would open it; no reason kept.
    bool Allows(const std::string& path) const;
    // The path as the model names it: relative to the model's folder where it starts there.
    std::string Shown(const std::string& path) const;

private:
    // The canonical form of path when it lies inside the folder (or is the model file as given).
    // Links are followed, but nothing outside the folder is looked at.
    bool Inside(const std::string& path, std::string& canonical) const;

    std::string m_given;  // the folder as given, with a trailing '/' or empty
    std::string m_folder; // canonical, with a trailing '/'
    std::string m_modelGiven;
    std::string m_model; // the model file, canonical
};

} // namespace dorv::model
