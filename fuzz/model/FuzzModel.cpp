// libFuzzer target for model files: the bytes after the first go to a file whose extension the
// first byte picks and through the whole import, the child process included, as the host runs
// it; with the first byte's top bit set they go straight to the decoder of the child's answer,
// the part that runs in the host. Nothing may crash, hang or leak on the host's side, whatever
// the library does in the child.
#include "platform/model/Importer.h"
#include "platform/model/Wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char* const kExtensions[] = {"obj", "stl", "ply", "gltf", "glb", "dae", "3mf", "off", "fbx"};

std::string TemporaryFile(const char* extension) {
    return "/tmp/dorv-fuzz-model-" + std::to_string(getpid()) + "." + extension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    dorv::model::ImportLimits limits;
    limits.maxVertices = 1 << 20;
    limits.maxTriangles = 1 << 20;
    limits.memoryMegabytes = 512;
    limits.seconds = 5;
    if (data[0] & 0x80) {
        (void)dorv::model::Decode(bytes, limits);
        return 0;
    }
    const std::string file =
        TemporaryFile(kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)]);
    std::ofstream(file, std::ios::binary) << bytes;
    const dorv::Result<dorv::model::ModelData> model = dorv::model::ImportModel(file, limits);
    if (model ? model->meshes.empty() : model.GetError().Reason().empty())
        __builtin_trap(); // success without meshes, or failure without a reason
    std::remove(file.c_str());
    return 0;
}
