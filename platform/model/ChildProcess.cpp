/*
 * Runs a program as a child process under limits and collects its output, its errors and the way
 * it ended. RunChild prepares the arguments and environment, makes two pipes and forks; the child
 * sets itself up in Exec, while the parent drains the pipes in ReadOutput and then waits in Reap.
 * Both share one deadline and fill in the same ChildResult. The calling thread is blocked until
 * the child has been reaped.
 */
#include "platform/model/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dorv::model {

namespace {

constexpr std::size_t kMaxErrors = 4096;

// Sole owner of a descriptor, with -1 for none. Copying is forbidden because two owners would
// close the same number twice, and by then it could belong to another file.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

bool MakePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    // Close-on-exec is set as the pipe is made, so a program started by another thread at that
    // moment cannot inherit a write end and hold the pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    return true;
}

// Between fork and exec: only calls that are safe in a child of a threaded process.
[[noreturn]] void Exec(char* const* argv, char* const* envp, int out, int err,
                       const ChildLimits& limits, pid_t parent) {
    // Dies with the parent; a parent already gone before this took effect is caught by the
    // check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(127);
    // Ctrl-C at a terminal reaches the whole process group: the parent decides.
    struct sigaction ignore {};
    // An ignored signal stays ignored across exec, whereas a handler would be reset to the
    // default.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, nullptr);
    // The duplicates do not inherit close-on-exec, so they stay open in the new program.
    if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
        _exit(127);
    const int nullInput = open("/dev/null", O_RDONLY);
    if (nullInput >= 0)
        dup2(nullInput, STDIN_FILENO);
    // Closes the pipe originals and whatever else the parent had open, including descriptors
    // without close-on-exec.
    close_range(3, ~0U, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (limits.memoryBytes > 0) {
        // The hard limit equals the soft one, so an unprivileged child cannot raise it again.
        const rlimit memory{limits.memoryBytes, limits.memoryBytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    if (limits.seconds > 0) {
        // Counts processor time, apart from the parent's deadline in elapsed time. For seconds =
        // 10 the child gets SIGXCPU at 11 seconds of processor time and SIGKILL at 12.
        const rlim_t cpu = static_cast<rlim_t>(limits.seconds) + 1;
        const rlimit time{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &time);
    }
    // Returns only on failure; argv[0] is used as a path, without a search of PATH. _exit skips
    // exit handlers and stdio buffers copied from the parent, which would otherwise run or be
    // flushed twice. The parent sees a started child with exit status 127.
    execve(argv[0], argv, envp);
    _exit(127);
}

// The process's environment with the limits' entries in place of those of the same names.
std::vector<std::string> ChildEnvironment(const ChildLimits& limits) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Names are compared up to the '=': with PATH=/b in the limits, an inherited PATH=/a is
        // dropped here and PATH=/b is added at the end.
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& extra : limits.environment)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), limits.environment.begin(), limits.environment.end());
    return environment;
}

// The strings' characters as a null-terminated array, as exec takes it.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    // The pointers borrow from the strings, which must stay alive and unchanged until exec.
    std::vector<char*> pointers;
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

using Clock = std::chrono::steady_clock;

// Collects the child's standard output and error until both close, the deadline passes or the
// output grows past its limit.
void ReadOutput(const Fd& outRead, const Fd& errRead, Clock::time_point deadline,
                const ChildLimits& limits, ChildResult& result) {
    char buffer[65536];
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        // poll skips negative descriptors, so a closed stream drops out of the wait; left in, its
        // hang-up would wake the loop again and again.
        pollfd fds[3] = {{outOpen ? outRead.Get() : -1, POLLIN, 0},
                         {errOpen ? errRead.Get() : -1, POLLIN, 0},
                         {limits.cancel, POLLIN, 0}};
        // Waits a second at most, then works out the time left afresh. This also keeps the value
        // within an int.
        const int ready = poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (fds[2].revents & POLLIN)) {
            result.cancelled = true;
            break;
        }
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // A hang-up can come with data still in the pipe, so reading goes on until read
            // returns 0.
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            std::string& into = i == 0 ? result.output : result.errors;
            // Text past the cap is read and thrown away, since a child blocked on a full pipe
            // would never finish. The cap is tested before appending, so the last piece may go
            // beyond it.
            if (i == 1 && into.size() >= kMaxErrors)
                continue;
            into.append(buffer, static_cast<std::size_t>(n));
        }
        // Tested after appending: the output kept can exceed the limit by up to one buffer.
        if (limits.maxOutput > 0 && result.output.size() > limits.maxOutput) {
            result.outputTooLarge = true;
            break;
        }
    }
}

// Waits for the child, killing it when it outlives the deadline, and records how it ended.
void Reap(pid_t pid, Clock::time_point deadline, ChildResult& result) {
    int status = 0;
    while (true) {
        // Looks without blocking, about once a millisecond, so that the deadline can still be
        // enforced.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (Clock::now() >= deadline) {
            // Its output is closed, yet it goes on.
            result.timedOut = true;
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends; without it the child would
            // stay behind as a zombie.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        usleep(1000);
    }
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
}

} // namespace

ChildResult RunChild(const std::vector<std::string>& arguments, const ChildLimits& limits) {
    ChildResult result;
    // These arrays are built before fork because allocating memory in the child could deadlock on
    // a lock another thread held at that moment.
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<std::string> environment = ChildEnvironment(limits);
    const std::vector<char*> envp = Pointers(environment);

    Fd outRead, outWrite, errRead, errWrite;
    if (arguments.empty() || !MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
        result.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    // Taken before fork, so the child can compare it with getppid and notice that its parent has
    // already died.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        result.failure = std::string("cannot start the importer: ") + std::strerror(errno);
        return result;
    }
    if (pid == 0)
        Exec(argv.data(), envp.data(), outWrite.Get(), errWrite.Get(), limits, parent);
    result.started = true;
    // While the parent held a write end itself, reading would never reach the end of the pipe and
    // would run into the deadline.
    outWrite.Close();
    errWrite.Close();

    // Without a time limit the deadline is 1048576 seconds away, about twelve days.
    const auto deadline =
        Clock::now() + std::chrono::seconds(limits.seconds > 0 ? limits.seconds : 1 << 20);
    ReadOutput(outRead, errRead, deadline, limits, result);
    // Reading has stopped early, so the child may be stuck writing to a full pipe; killing it
    // first keeps Reap from waiting until the deadline.
    if (result.timedOut || result.outputTooLarge || result.cancelled)
        kill(pid, SIGKILL);
    Reap(pid, deadline, result);
    return result;
}

} // namespace dorv::model
