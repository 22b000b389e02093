/*
 * Looks a colour name up in a fixed table and shades the match if a "light " or "dark " prefix was
 * stripped. The comparison is exact, so names have to arrive in lower case with one space after
 * the prefix; rgb is left alone when nothing matches.
 */
#include "platform/hoops/Colors.h"

#include <array>
#include <string_view>

namespace dorv::scenedb {

namespace {
struct NamedColor {
    std::string_view name;
    Rgb rgb;
};
constexpr std::array kColors = {
    NamedColor{"black", {0, 0, 0}},         NamedColor{"white", {1, 1, 1}},
    NamedColor{"red", {1, 0, 0}},           NamedColor{"green", {0, 1, 0}},
    NamedColor{"blue", {0, 0, 1}},          NamedColor{"yellow", {1, 1, 0}},
    NamedColor{"cyan", {0, 1, 1}},          NamedColor{"magenta", {1, 0, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f}}, NamedColor{"gray", {0.5f, 0.5f, 0.5f}},
    NamedColor{"orange", {1, 0.5f, 0}},     NamedColor{"purple", {0.5f, 0, 0.5f}},
    NamedColor{"violet", {0.5f, 0, 1}},     NamedColor{"brown", {0.5f, 0.25f, 0}},
    NamedColor{"pink", {1, 0.75f, 0.8f}},
};
} // namespace

bool ColorByName(const std::string& name, Rgb& rgb) {
    std::string_view base = name;
    int shade = 0;
    if (base.rfind("light ", 0) == 0) {
        shade = 1;
        base.remove_prefix(6);
    } else if (base.rfind("dark ", 0) == 0) {
        shade = -1;
        base.remove_prefix(5);
    }
    for (const NamedColor& color : kColors) {
        if (color.name != base)
            continue;
        rgb = color.rgb;
        // Light goes halfway to white and dark halves each channel: "light red" is (1, 0.5, 0.5)
        // and "dark red" is (0.5, 0, 0).
        if (shade > 0)
            rgb = {(rgb.r + 1) / 2, (rgb.g + 1) / 2, (rgb.b + 1) / 2};
        else if (shade < 0)
            rgb = {rgb.r / 2, rgb.g / 2, rgb.b / 2};
        return true;
    }
    return false;
}

} // namespace dorv::scenedb
