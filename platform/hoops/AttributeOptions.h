#pragma once

// Option strings of each attribute, parsed with the one grammar of Options.h into the model of
// Scene.h, and written back in canonical form (the form the metafile and the dump use).
// Every Apply function leaves its target unchanged and returns false with a message when the
// text is malformed or names an unknown option or value.

#include "platform/hoops/Scene.h"

#include <string>
#include <string_view>

namespace dorv::scenedb {

bool ApplyColor(std::string_view text, ColorAttribute& color, std::string& error);
bool ApplyColorByValue(std::string_view which, std::string_view space, double a, double b, double c,
                       ColorAttribute& color, std::string& error);
bool ApplyVisibility(std::string_view text, OptionMap& visibility, std::string& error);
bool ApplySelectability(std::string_view text, OptionMap& selectability, std::string& error);
bool ApplyRenderingOptions(std::string_view text, OptionMap& rendering, std::string& error);
bool ApplyHeuristics(std::string_view text, OptionMap& heuristics, std::string& error);
bool ApplyTextFont(std::string_view text, OptionMap& font, std::string& error);
bool ApplyTextureOptions(std::string_view text, OptionMap& texture, std::string& error);
// Image options of HC_Insert_Image ("rgb, name = n") and HC_Edit_Image_Options ("size = (w,
// h)", "no size", "name = n"); format is only accepted when allowFormat.
bool ApplyImageOptions(std::string_view text, bool allowFormat, Image& image, std::string& error);

// Single words: "<^" style alignment, "clear"/"solid", "on"/"off", projections.
bool ParseTextAlignment(std::string_view text, std::string& alignment, std::string& error);
bool ParseWindowPattern(std::string_view text, std::string& pattern, std::string& error);
bool ParseWindowFrame(std::string_view text, bool& frame, std::string& error);
bool ParseProjection(std::string_view text, std::string& projection, std::string& error);

std::string ColorText(const ColorAttribute& color);
std::string OptionMapText(const OptionMap& options);

} // namespace dorv::scenedb
