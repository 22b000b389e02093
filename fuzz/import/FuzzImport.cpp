// libFuzzer target for the importing child's whole path, run in this process so that its code
// is measured: the model file and the files it refers to (buffers, images, material libraries)
// are written to a folder, model-import reads them as the host runs it, and its answer goes
// through the host's decoder. The first byte picks the model's extension; the rest is the model,
// then any number of files beside it, each after a line "--file NAME". A successful import must
// answer what the host accepts, with something to show.
#include "platform/model/Wire.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

int ModelImportMain(int argc, char** argv); // model-import's main, renamed for this target

namespace dorv::model {

// The child's guard turns a stack overflow into its message; here the sanitizer reports it.
void GuardStack() {}

} // namespace dorv::model

namespace {

namespace fs = std::filesystem;

const char* const kExtensions[] = {"gltf", "glb", "obj"};
constexpr std::uint64_t kMaxCount = 1'000'000;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path name = "/tmp/dorv-fuzz-import-" + std::to_string(getpid());
        fs::create_directories(name);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all("/tmp/dorv-fuzz-import-" + std::to_string(getpid()), ignored);
        });
        return name;
    }();
    return folder;
}

bool Sound(const std::string& name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

// Writes the model and the files after it; the model's path.
std::string WriteFiles(const std::string& text, const char* extension) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder(), ignored))
        fs::remove_all(entry.path(), ignored);
    const std::string marker = "\n--file ";
    const std::string model = (Folder() / (std::string("model.") + extension)).string();
    std::size_t end = text.find(marker);
    std::ofstream(model, std::ios::binary) << text.substr(0, end);
    while (end != std::string::npos) {
        const std::size_t nameAt = end + marker.size();
        const std::size_t line = text.find('\n', nameAt);
        if (line == std::string::npos)
            break;
        const std::string name = text.substr(nameAt, line - nameAt);
        end = text.find(marker, line);
        if (Sound(name) && name != fs::path(model).filename().string())
            std::ofstream(Folder() / name, std::ios::binary)
                << text.substr(line + 1, end == std::string::npos ? end : end - line - 1);
    }
    return model;
}

// Runs model-import on the file with its standard output in memory: its exit status and answer.
int Import(const std::string& model, std::string& answer) {
    static const int memory = memfd_create("model-import-answer", MFD_CLOEXEC);
    Check(memory >= 0 && ftruncate(memory, 0) == 0 && lseek(memory, 0, SEEK_SET) == 0,
          "cannot hold the answer");
    std::fflush(stdout);
    const int out = dup(STDOUT_FILENO);
    Check(out >= 0 && dup2(memory, STDOUT_FILENO) >= 0, "cannot take the answer");
    const std::string limit = std::to_string(kMaxCount);
    std::vector<std::string> arguments = {"model-import",    model, "--max-vertices", limit,
                                          "--max-triangles", limit};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = ModelImportMain(static_cast<int>(arguments.size()), argv.data());
    Check(dup2(out, STDOUT_FILENO) >= 0, "cannot give standard output back");
    close(out);
    const off_t size = lseek(memory, 0, SEEK_END);
    answer.resize(static_cast<std::size_t>(size));
    Check(pread(memory, answer.data(), answer.size(), 0) == size, "cannot read the answer");
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string model =
        WriteFiles(text, kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)]);
    std::string answer;
    const int status = Import(model, answer);
    Check(status == 0 || status == 2, "an exit status the host does not expect");
    if (status != 0) {
        Check(answer.empty(), "a failure that answered");
        return 0;
    }
    dorv::model::ImportLimits limits;
    limits.maxVertices = limits.maxTriangles = kMaxCount;
    const dorv::Result<dorv::model::ModelData> decoded = dorv::model::Decode(answer, limits);
    if (!decoded)
        std::fprintf(stderr, "refused: %s\n", decoded.GetError().Reason().c_str());
    Check(decoded.HasValue(), "an answer the host refuses");
    Check(!decoded->meshes.empty(), "an answer without meshes");
    return 0;
}
