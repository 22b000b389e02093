#pragma once

// Option strings of each attribute, parsed with the one grammar of Options.h into the model of
// Scene.h, and written back in canonical form (the form the metafile and the dump use).
// Every Apply function leaves its target unchanged and returns the reason when the text is
// malformed or names an unknown option or value.

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"

#include <string>
#include <string_view>

namespace dorv::scenedb {

Result<void> ApplyColor(std::string_view text, ColorAttribute& color);
Result<void> ApplyColorByValue(std::string_view which, std::string_view space, double a, double b,
                               double c, ColorAttribute& color);
Result<void> ApplyVisibility(std::string_view text, OptionMap& visibility);
Result<void> ApplySelectability(std::string_view text, OptionMap& selectability);
Result<void> ApplyRenderingOptions(std::string_view text, OptionMap& rendering);
Result<void> ApplyHeuristics(std::string_view text, OptionMap& heuristics);
Result<void> ApplyTextFont(std::string_view text, OptionMap& font);
Result<void> ApplyTextureOptions(std::string_view text, OptionMap& texture);
// Image options of HC_Insert_Image ("rgb, name = n") and HC_Edit_Image_Options ("size = (w,
// h)", "no size", "name = n"); format is only accepted when allowFormat.
Result<void> ApplyImageOptions(std::string_view text, bool allowFormat, Image& image);

// Single words: "<^" style alignment, "clear"/"solid", "on"/"off", projections.
Result<std::string> ParseTextAlignment(std::string_view text);
Result<std::string> ParseWindowPattern(std::string_view text);
Result<bool> ParseWindowFrame(std::string_view text);
Result<std::string> ParseProjection(std::string_view text);

std::string ColorText(const ColorAttribute& color);
std::string OptionMapText(const OptionMap& options);

} // namespace dorv::scenedb
