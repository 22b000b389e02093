#pragma once

// The view's standard directions (header only: the command line checks names with it). The
// world has y up and x to the right seen from the front, which looks along +z.

#include <array>
#include <string>
#include <string_view>

namespace dorv::view {

struct StandardView {
    std::string_view name;
    float back[3]; // from the target towards the eye
    float up[3];
};

// front, back, left and right look horizontally; top looks down with the front at the bottom
// of the picture, bottom looks up with the front at the top; iso from the front, right and top.
inline constexpr std::array<StandardView, 7> kStandardViews = {{
    {"front", {0, 0, -1}, {0, 1, 0}},
    {"back", {0, 0, 1}, {0, 1, 0}},
    {"left", {-1, 0, 0}, {0, 1, 0}},
    {"right", {1, 0, 0}, {0, 1, 0}},
    {"top", {0, 1, 0}, {0, 0, 1}},
    {"bottom", {0, -1, 0}, {0, 0, -1}},
    {"iso", {0.57735027f, 0.57735027f, -0.57735027f}, {0, 1, 0}},
}};

// The view of that name, or null.
inline const StandardView* FindStandardView(std::string_view name) {
    for (const StandardView& view : kStandardViews)
        if (view.name == name)
            return &view;
    return nullptr;
}

// "front, back, left, right, top, bottom or iso", for messages.
inline std::string StandardViewNames() {
    std::string names;
    for (std::size_t i = 0; i < kStandardViews.size(); ++i)
        names += std::string(i == 0                           ? ""
                             : i + 1 == kStandardViews.size() ? " or "
                                                              : ", ") +
                 std::string(kStandardViews[i].name);
    return names;
}

} // namespace dorv::view
