#pragma once

// The saved scene as a file (docs/session.md): what it holds, written and read as text.
// Reading checks everything it can without the scene database; nothing here touches it.
//
//   dorv-scene 1
//   section session 1234       the session's state as JSON (this many bytes follow)
//   section picture 56789      the view's picture segment as a text metafile
//   section root 99            top segments beside the pictures ("tmp")
//   section library 12         the include library
//   section file 1 4200        an embedded file, base64
//   end

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"
#include "platform/session/CallRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorv::session {

inline constexpr int kSceneFormatVersion = 1;

struct SavedModel {
    std::string path; // relative to the scene file's folder, '/' between names
    std::string up;   // "", "y" or "z": as the load was told
    std::uint64_t number = 0;
    int load = 0;
    std::vector<std::string> segment; // names from the picture segment down
    std::uint64_t size = 0;
    std::string digest;      // "fnv1a64:" and 16 hex digits
    double creaseAngle = 30; // degrees, how its meshes were cut into faces
    float pointSize = 3;     // pixels, of its point clouds
};

struct SavedEntity {
    std::string name;
    std::vector<std::uint64_t> renderId;
    std::vector<std::string> segment;
};

struct SavedNote {
    std::wstring name;
    bool shown = true;
    std::wstring text;
    std::array<float, 3> position{};
    int textDirection = 1;
    int upDirection = 2;
    bool framed = false;
    bool pointerLine = false;
    std::array<float, 3> pointTo{};
    std::wstring font;
    std::array<std::uint8_t, 4> textColor{0, 0, 0, 255};
    std::array<std::uint8_t, 4> frameColor{0, 0, 0, 255};
};

struct SavedObject {
    std::string name;
    std::vector<CallRecord> calls; // inputs not filled: see FillInputs
    bool listens = false;
    std::vector<std::wstring> lines; // what its output listener held, oldest first
};

struct SavedFile {
    int id = 0;
    std::string path;  // where the call that named it read it
    std::string bytes; // its content
};

struct SavedScene {
    int width = 800;
    int height = 600;
    std::string picture; // metafile texts
    std::string root;
    std::string library;
    std::vector<SavedModel> models;
    std::vector<SavedEntity> entities;
    std::uint64_t nextModel = 4;
    int loads = 0;
    std::optional<std::array<float, 6>> bounds; // low x y z, high x y z
    std::optional<scenedb::Camera> home;        // the camera Home goes back to
    bool edges = false;                         // the model's feature edges shown
    bool notesShown = true;
    std::vector<SavedNote> notes;
    std::vector<CallRecord> style;
    std::vector<SavedObject> objects;
    std::vector<std::string> viewObjects; // the view's objects in drawing order
    std::vector<SavedFile> files;
};

std::string WriteSceneFile(const SavedScene& scene);
// Refuses text that is not a scene file, one of a newer format, and any part that is damaged,
// with one line that says which part and why.
Result<SavedScene> ParseSceneFile(std::string_view text);

std::string Base64(std::string_view bytes);
Result<std::string> FromBase64(std::string_view text);

} // namespace dorv::session
