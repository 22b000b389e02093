#include "app/plugin-host/WarmUpHint.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace dorv::pluginhost {

namespace {

constexpr std::size_t kMostRead = 1 << 20; // of each script: where a first picture comes early

// A call of render (Host.render(...), or render(...) taken from it); not renderId.
bool NamesRender(const std::string& code) {
    return code.find("render(") != std::string::npos;
}

// The start of a script file; nothing for what is not a regular file (a FIFO is not opened,
// so that the script runner refuses it as before instead of this waiting on it).
std::string ScriptStart(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    std::string text(kMostRead, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return text;
}

} // namespace

bool WillRenderSoon(const Options& options) {
    if (!options.pngFile.empty())
        return true;
    for (const Action& action : options.actions)
        if ((action.kind == Action::Code && NamesRender(action.text)) ||
            (action.kind == Action::ScriptFile && NamesRender(ScriptStart(action.text))))
            return true;
    return false;
}

} // namespace dorv::pluginhost
