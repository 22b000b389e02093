/*
 * Prints whole lines to a stream and remembers whether standard output was used and the errno of
 * its first failed write. StandardOutputWritten flushes once more and turns that errno into the
 * reason it returns.
 */
#include "app/plugin-host/OutputStreams.h"

#include "app/plugin-host/PromptLine.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace dorv::pluginhost {

namespace {

std::atomic<bool> g_used{false};
std::atomic<int> g_error{0}; // the first failed write's errno

void Failed(int error) {
    int none = 0;
    // The exchange succeeds only while the value is still 0, so a later failure cannot replace the
    // first. An errno of 0 is stored as EIO, or the failure would read as success.
    g_error.compare_exchange_strong(none, error != 0 ? error : EIO);
}

} // namespace

void PrintLine(std::FILE* stream, const std::string& text) {
    AbovePrompt([&] {
        errno = 0;
        bool ok = std::fputs(text.c_str(), stream) >= 0;
        if (ok && (text.empty() || text.back() != '\n'))
            ok = std::fputc('\n', stream) != EOF;
        ok = std::fflush(stream) == 0 && ok;
        if (stream == stdout) {
            g_used = true;
            if (!ok)
                Failed(errno);
        }
    });
}

void NoteStandardOutputUsed() {
    g_used = true;
}

bool StandardOutputUsed() {
    return g_used;
}

Result<void> StandardOutputWritten() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        Failed(errno);
    const int error = g_error;
    if (error != 0)
        return Error(std::strerror(error));
    return {};
}

} // namespace dorv::pluginhost
