#pragma once

// What the window's Help menu shows: the keys and the mouse, the commands reference split into
// sections that a search keeps or leaves out, and the Host functions.

#include "app/plugin-host/HostFunctionHelp.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorv::pluginhost {

struct KeyHelp {
    const char* keys;
    const char* what;
};
struct KeyHelpGroup {
    const char* title;
    std::vector<KeyHelp> keys;
};
const std::vector<KeyHelpGroup>& KeysAndMouse();

// A reference in Markdown cut at its headings: each section its heading and the lines under it.
struct HelpSection {
    std::string heading;
    std::string text; // the heading's line and the body, as written
};
std::vector<HelpSection> SplitSections(std::string_view markdown);
// The sections whose text holds every word of the search, whatever the case; all of them for an
// empty search.
std::vector<const HelpSection*> FindSections(const std::vector<HelpSection>& sections,
                                             std::string_view search);

} // namespace dorv::pluginhost
