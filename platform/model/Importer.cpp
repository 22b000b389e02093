/*
 * Runs the importer program on a model file and turns its standard output into a ModelData, or its
 * failure into one line of text. ImportModel checks the file, marks the import as running, derives
 * the child's limits, runs it and decodes the answer only after a faultless exit. Cancelling goes
 * through a pipe whose read end is handed to RunChild. The pipe and the running flag are shared by
 * the whole process, so the code counts on one import at a time.
 */
#include "platform/model/Importer.h"

#include "platform/base/Sanitizers.h"
#include "platform/model/ChildProcess.h"
#include "platform/model/Wire.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dorv::model {

namespace {

// Refuses what is not a readable regular file without opening it: a FIFO or a device would
// block or never end.
Result<void> CheckFile(const std::string& file) {
    // stat follows links, so a link to a regular file passes and a link to a FIFO is refused.
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return Error(errno == ENOENT ? "no such file" : std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return Error("is a folder, not a model file");
    if (!S_ISREG(info.st_mode))
        return Error(S_ISFIFO(info.st_mode)   ? "is a FIFO, not a regular file"
                     : S_ISSOCK(info.st_mode) ? "is a socket, not a regular file"
                                              : "is a device, not a regular file");
    if (access(file.c_str(), R_OK) != 0)
        return Error(std::string("cannot be read: ") + std::strerror(errno));
    if (info.st_size == 0)
        return Error("is empty");
    return {};
}

// CancelImport's pipe: a byte written to it stops the import that runs.
std::atomic<int> g_cancelWrite{-1};
// A plain int, since CancelImport touches only the write end and the flag, which are atomic.
int g_cancelRead = -1;
std::atomic<bool> g_importing{false};

// The read end does not block, so the loop ends once the pipe is empty instead of waiting for a
// byte.
void DrainCancel() {
    char bytes[64];
    while (g_cancelRead >= 0 && read(g_cancelRead, bytes, sizeof bytes) > 0) {
    }
}

// Marks an import as running for its lifetime, so that CancelImport reaches it.
class ImportRun {
public:
    ImportRun() {
        // Made by the first import and kept for later ones. If pipe2 fails, both ends stay -1: the
        // import still runs but cannot be cancelled, and the next one tries again.
        if (g_cancelRead < 0) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
                g_cancelRead = fds[0];
                g_cancelWrite = fds[1];
            }
        }
        // Drained before the flag is set: a stale byte would stop this import, while a cancel
        // arriving after the flag must be kept.
        DrainCancel();
        g_importing = true;
    }
    // The flag goes first, so that new cancels stop writing before the pipe is emptied. One
    // already past its check can still write late, which is why the constructor drains too.
    ~ImportRun() {
        g_importing = false;
        DrainCancel();
    }
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;
};

// The last line with something on it: "reading\nbad header \n" gives "bad header".
std::string LastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::size_t start = text.find_last_of('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// A number with a point whatever the locale.
std::string Decimal(double value) {
    // The shortest form that reads back as the same double, such as "22.5"; it fits well within 64
    // characters.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string SignalName(int signal) {
    const char* name = strsignal(signal);
    return name ? name : "signal " + std::to_string(signal);
}

ChildLimits LimitsFor(const ImportLimits& limits) {
    ChildLimits child;
    child.seconds = limits.seconds;
    // Points, normals, colours, uvs, indices and images: what the answer can hold within the
    // limits.
    child.maxOutput = static_cast<std::size_t>(limits.maxVertices * 44 + limits.maxTriangles * 12 +
                                               kMaxImageBytes + (1 << 24));
#if DORV_ADDRESS_SANITIZER
    // The sanitizer's shadow memory takes terabytes of address space: its own limits instead.
    const std::string mb = std::to_string(limits.memoryMegabytes);
    const char* own = std::getenv("ASAN_OPTIONS");
    child.environment.push_back(std::string("ASAN_OPTIONS=") + (own ? own : "") +
                                ":allocator_may_return_null=1:max_allocation_size_mb=" + mb +
                                ":hard_rss_limit_mb=" + mb + ":abort_on_error=0");
#else
    // Megabytes to bytes: 2048 becomes 2,147,483,648, and 0 stays 0, which means no limit.
    child.memoryBytes = limits.memoryMegabytes << 20;
#endif
    return child;
}

// The order matters: a child stopped for cancelling, time or output size may also have ended by a
// signal, so those causes are tested before a signal is called a crash.
std::string ChildFailure(const ChildResult& run, const ImportLimits& limits) {
    if (!run.started)
        return run.failure;
    if (run.cancelled)
        return "interrupted";
    if (run.timedOut || run.signal == SIGALRM)
        return "the import took longer than " + std::to_string(limits.seconds) +
               " s and was stopped";
    if (run.outputTooLarge)
        return "the importer's answer is larger than the limits allow";
    if (run.signal == SIGXCPU)
        return "the import used more than " + std::to_string(limits.seconds) +
               " s of processor time and was stopped";
    const std::string said = LastLine(run.errors);
    if (run.signal != 0)
        return "the import library crashed on it (" + SignalName(run.signal) + ")" +
               (said.empty() ? "" : ": " + said);
    if (run.exitStatus == 127)
        return "cannot run the importer " + ImporterPath();
    if (said == "out of memory" || said.find("bad_alloc") != std::string::npos)
        return "the import needs more than the memory limit of " +
               std::to_string(limits.memoryMegabytes) + " MB";
    // Sanitizer builds: the sanitizer's own limits stand for the address space limit.
    for (const char* memory : {"out-of-memory", "allocation-size-too-big", "rss-limit-exceeded"})
        if (run.errors.find(memory) != std::string::npos)
            return "the import needs more than the memory limit of " +
                   std::to_string(limits.memoryMegabytes) + " MB";
    return said.empty() ? "the importer failed (exit status " + std::to_string(run.exitStatus) + ")"
                        : said;
}

} // namespace

// Prefers the program next to the running executable, found through its /proc link, and falls back
// to the path set at build time.
std::string ImporterPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path() / "model-import";
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return DORV_MODEL_IMPORTER;
}

Result<ModelData> ImportModel(const std::string& file, const ImportLimits& limits,
                              double creaseDegrees) {
    const std::string name = "'" + file + "'";
    if (Result<void> checked = CheckFile(file); !checked)
        return std::move(checked).GetError().Within(name);
    ImportRun running;
    ChildLimits childLimits = LimitsFor(limits);
    // Read only after ImportRun has had its chance to make the pipe; -1 means no cancelling.
    childLimits.cancel = g_cancelRead;
    const ChildResult run =
        RunChild({ImporterPath(), file, "--max-vertices", std::to_string(limits.maxVertices),
                  "--max-triangles", std::to_string(limits.maxTriangles), "--seconds",
                  std::to_string(limits.seconds), "--crease", Decimal(creaseDegrees)},
                 childLimits);
    // Output of a run that failed in some way may be cut short, so it never reaches Decode.
    if (!run.started || run.timedOut || run.outputTooLarge || run.cancelled || run.signal != 0 ||
        run.exitStatus != 0)
        return Error(name + ": " + ChildFailure(run, limits));
    Result<ModelData> model = Decode(run.output, limits);
    if (!model)
        return std::move(model).GetError().Within(name);
    return model;
}

// Only atomic loads and write, so a signal handler may call it. The result of write can be
// ignored: if the pipe is full, it is already readable and the import stops anyway.
void CancelImport() {
    const int fd = g_cancelWrite.load();
    if (fd >= 0 && g_importing.load()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
}

bool ImportInProgress() {
    return g_importing.load();
}

// Runs without an ImportRun and without a cancel descriptor, so CancelImport does not reach it;
// the default time limit of 60 seconds still bounds it.
Result<std::vector<std::string>> ImportFormats() {
    const ChildResult run = RunChild({ImporterPath(), "--formats"}, LimitsFor(ImportLimits{}));
    if (!run.started || run.exitStatus != 0)
        return Error("cannot list the formats: " + ChildFailure(run, ImportLimits{}));
    std::vector<std::string> extensions;
    std::string line;
    // One extension per line, blank lines skipped: "obj\n\nstl\n" gives "obj" and "stl".
    for (char c : run.output) {
        if (c == '\n') {
            if (!line.empty())
                extensions.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return extensions;
}

} // namespace dorv::model
