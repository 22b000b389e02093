// libFuzzer target for the check of the files a model refers to (ModelFolder and the importing
// child's file access over it). A folder of links, FIFOs, sockets and folders is laid out once;
// each input is a path, "%R" standing for that folder's absolute name. The first byte picks how
// the model file is named and whether the path is joined to the model's folder as the import
// library joins the names in a file. Every path is tried twice: with the places outside the
// model's folder there and with them moved away. Nothing outside may ever open, and what a path
// gets (the file, or the reason) may not depend on what lies outside.
#include "platform/model/ReferencedFile.h"
#include "platform/model/importer/CheckedIOSystem.h"

#include <assimp/IOStream.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root, hidden;
    std::set<std::pair<dev_t, ino_t>> insideFiles; // the regular files of the model's folder
};

const char* const kOutside[] = {"out", "model-x", "secret.txt"};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void Write(const fs::path& file, const char* text) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    Check(f != nullptr, "cannot lay out the tree");
    std::fputs(text, f);
    std::fclose(f);
}

void Socket(const fs::path& file) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd >= 0 && file.string().size() < sizeof address.sun_path) {
        file.string().copy(address.sun_path, sizeof address.sun_path - 1);
        (void)bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (fd >= 0)
        close(fd);
}

void Remove() {
    std::error_code ignored;
    fs::remove_all("/tmp/dorv-fuzz-paths-" + std::to_string(getpid()), ignored);
    fs::remove_all("/tmp/dorv-fuzz-paths-" + std::to_string(getpid()) + "-hidden", ignored);
}

Tree LayOut() {
    Tree tree;
    tree.root = "/tmp/dorv-fuzz-paths-" + std::to_string(getpid());
    tree.hidden = tree.root.string() + "-hidden";
    Remove();
    const fs::path& r = tree.root;
    const fs::path m = r / "model";
    fs::create_directories(m / "sub");
    fs::create_directories(m / "folder");
    fs::create_directories(r / "out");
    fs::create_directories(r / "model-x");
    fs::create_directories(tree.hidden);
    Write(m / "car.gltf", "model");
    Write(m / "in.bin", "inside");
    Write(m / "sub" / "inner.bin", "inside too");
    Write(r / "out" / "secret.txt", "outside");
    Write(r / "model-x" / "secret.txt", "outside, beside");
    Write(r / "secret.txt", "outside, above");
    const std::pair<const char*, fs::path> links[] = {
        {"sub/up", ".."},
        {"sub/top", "../.."},
        {"self", "."},
        {"loop", "loop"},
        {"loop-a", "loop-b"},
        {"loop-b", "loop-a"},
        {"abs-in", m / "in.bin"},
        {"abs-sub", m / "sub"},
        {"to-out", "../out/secret.txt"},
        {"to-out-dir", "../out"},
        {"to-beside", "../model-x"},
        {"to-above", "../secret.txt"},
        {"to-root", "/"},
        {"to-etc", "/etc/passwd"},
        {"to-null", "/dev/null"},
        {"to-missing", "missing-in"},
        {"to-fifo", "fifo"},
        {"to-folder", "folder"},
        {"back", "../model/in.bin"},
    };
    for (const auto& [name, target] : links)
        fs::create_symlink(target, m / name);
    fs::create_symlink("../model", r / "out" / "back");
    fs::create_symlink("model", r / "alias");
    mkfifo((m / "fifo").c_str(), 0600);
    mkfifo((r / "out" / "fifo").c_str(), 0600);
    Socket(m / "sock");
    (void)mknod((m / "dev").c_str(), S_IFCHR | 0600, makedev(1, 3)); // where allowed
    for (const char* name : {"car.gltf", "in.bin", "sub/inner.bin"}) {
        struct stat info {};
        Check(stat((m / name).c_str(), &info) == 0, "cannot lay out the tree");
        tree.insideFiles.emplace(info.st_dev, info.st_ino);
    }
    std::atexit(Remove);
    return tree;
}

const Tree& TheTree() {
    static const Tree tree = LayOut();
    return tree;
}

// Moves the places outside the model's folder away, or back.
void Outside(const Tree& tree, bool there) {
    for (const char* name : kOutside) {
        const fs::path from = (there ? tree.hidden : tree.root) / name;
        const fs::path to = (there ? tree.root : tree.hidden) / name;
        Check(rename(from.c_str(), to.c_str()) == 0, "cannot move the outside");
    }
}

struct Outcome {
    bool opened = false, allowed = false, exists = false, streamed = false;
    bool missing = false;
    std::string reason, refusal;

    bool operator==(const Outcome&) const = default;
};

Outcome Try(const Tree& tree, const std::string& model, const std::string& path) {
    Outcome outcome;
    const dorv::model::ModelFolder folder(model);
    const dorv::Result<int> opened = folder.Open(path);
    outcome.opened = opened.HasValue();
    outcome.allowed = folder.Allows(path);
    if (opened) {
        struct stat info {};
        Check(fstat(opened.Value(), &info) == 0 && S_ISREG(info.st_mode), "opened a non-file");
        Check(tree.insideFiles.count({info.st_dev, info.st_ino}) == 1,
              "opened a file outside the model's folder");
        close(opened.Value());
    } else {
        outcome.reason = opened.GetError().Reason();
        outcome.missing = opened.GetError().Is(dorv::model::ReferenceFailure::Missing);
        Check(outcome.reason.rfind("refers to '" + folder.Shown(path) + "', ", 0) == 0,
              "a reason that does not name the path");
    }
    dorv::model::CheckedIOSystem files(model);
    outcome.exists = files.Exists(path.c_str());
    const std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str()));
    outcome.streamed = stream != nullptr;
    if (!files.Refusals().empty())
        outcome.refusal = files.Refusals().front();
    Check(outcome.allowed == outcome.opened, "Allows and Open disagree");
    Check(outcome.exists == outcome.opened, "Exists and Open disagree");
    Check(outcome.streamed == outcome.opened, "the file access and Open disagree");
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const Tree& tree = TheTree();
    const std::string root = tree.root.string();
    const char* const models[] = {"model/car.gltf", "%R/model/car.gltf", "alias/car.gltf",
                                  "./model/../model/car.gltf"};
    std::string model = models[data[0] % 4];
    // The names the import library hands over end at the first NUL.
    std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
    path = path.substr(0, path.find('\0'));
    for (std::string* text : {&model, &path})
        for (std::size_t at; (at = text->find("%R")) != std::string::npos;)
            text->replace(at, 2, root);
    if (data[0] & 4)
        path = model.substr(0, model.rfind('/') + 1) + path;
    // Relative names start in the tree; libFuzzer's own stay where they were.
    const int before = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(before >= 0 && chdir(root.c_str()) == 0, "cannot enter the tree");
    const Outcome there = Try(tree, model, path);
    Outside(tree, false);
    const Outcome away = Try(tree, model, path);
    Outside(tree, true);
    Check(fchdir(before) == 0, "cannot leave the tree");
    close(before);
    if (!(there == away))
        std::fprintf(stderr, "'%s' with the outside there: %s; away: %s\n", path.c_str(),
                     there.opened ? "opens" : there.reason.c_str(),
                     away.opened ? "opens" : away.reason.c_str());
    Check(there == away, "what a path gets depends on what lies outside the model's folder");
    return 0;
}
