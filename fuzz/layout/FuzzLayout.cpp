// libFuzzer target for the window's layout file: whatever the file holds, reading it gives
// settings in range, and what is written of them reads back the same.
#include "app/plugin-host/window/PanelLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dorv::pluginhost;
    const LayoutSettings settings =
        ParseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
    if (settings.leftWidth < kMinRegionSide || settings.leftWidth > kMaxRegionSide ||
        settings.bottomHeight < kMinRegionSide || settings.bottomHeight > kMaxRegionSide ||
        !(settings.consoleShare >= 0.1f && settings.consoleShare <= 0.9f) ||
        !(settings.entitiesShare >= 0.1f && settings.entitiesShare <= 0.9f))
        std::abort();
    if (!(ParseLayout(FormatLayout(settings)) == settings))
        std::abort();
    // The regions it gives tile any window.
    const Layout layout = LayOut(settings, int(size % 3000), int(size * 7 % 2000), 22);
    if (layout.view.Overlaps(layout.console) || layout.view.Overlaps(layout.entities))
        std::abort();
    return 0;
}
