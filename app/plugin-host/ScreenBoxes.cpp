/*
 * Collects screen rectangles by walking the picture's "ViewObjects" child: an object's own window,
 * then the windows of its direct children, then the frames of its notes. A window is converted by
 * arithmetic alone, while a frame is world geometry and has to be projected by HOOPS with its
 * segment open. Both paths end in the same pixel space, and ScreenBoxesValue turns the finished
 * list into a script array.
 */
#include "app/plugin-host/ScreenBoxes.h"

#include "host/core/Utils.h"
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace dorv::pluginhost {

namespace {

using dorv::scenedb::Segment;

// A window (in the view's coordinates, -1..1, y up) in pixels from the top-left corner.
ScreenBox WindowBox(const std::string& name, const dorv::scenedb::Window& window, int width,
                    int height) {
    // The y axis flips here: in a view 600 pixels high, a top of 0.5 becomes (1 - 0.5) / 2 * 600 =
    // 150 and a bottom of -1 becomes 600, so top stays the smaller number.
    return {name, (window.left + 1) / 2 * static_cast<float>(width),
            (1 - window.top) / 2 * static_cast<float>(height),
            (window.right + 1) / 2 * static_cast<float>(width),
            (1 - window.bottom) / 2 * static_cast<float>(height)};
}

// The box of a note's frame polyline, projected through the view's camera.
bool FrameBox(const Segment& frame, const std::string& name, int width, int height,
              ScreenBox& box) {
    // Just the first item is examined; a frame that starts with other geometry yields no box.
    const auto* line = frame.items.empty()
                           ? nullptr
                           : std::get_if<dorv::scenedb::Polyline>(&frame.items.front().geometry);
    if (!line || line->points.empty())
        return false;
    constexpr float kBig = std::numeric_limits<float>::max();
    // The box starts inside out, so the first projected point replaces all four sides.
    box = {name, kBig, kBig, -kBig, -kBig};
    // "." below means the open segment, so the projection uses the camera in force there. The open
    // must be paired with the close after the loop; a return in between would leave the segment
    // open for later HOOPS calls.
    HC_Open_Segment_By_Key(frame.GetKey());
    for (const auto& point : line->points) {
        const HC_POINT in{point.x, point.y, point.z};
        HC_POINT out{0, 0, 0};
        HC_Compute_Coordinates(".", "world", &in, "local window", &out);
        const float x = (out.x + 1) / 2 * static_cast<float>(width);
        const float y = (1 - out.y) / 2 * static_cast<float>(height);
        box = {name, std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
    }
    HC_Close_Segment();
    return std::isfinite(box.left) && std::isfinite(box.top);
}

void AddNotes(const Segment& holder, int width, int height, std::vector<ScreenBox>& boxes) {
    for (const auto& note : holder.Subsegments()) {
        ScreenBox box;
        if (const Segment* frame = note->FindChild("frame");
            frame && FrameBox(*frame, holder.Name() + "/" + note->Name(), width, height, box))
            boxes.push_back(box);
    }
}

} // namespace

std::vector<ScreenBox> ScreenBoxes(std::int64_t pictureKey, int width, int height) {
    std::vector<ScreenBox> boxes;
    const Segment* picture = dorv::scenedb::Database::Instance().FindSegment(pictureKey);
    const Segment* objects = picture ? picture->FindChild("ViewObjects") : nullptr;
    // An unknown key or a picture without view objects gives an empty list, not an error.
    if (!objects)
        return boxes;
    for (const auto& object : objects->Subsegments()) {
        if (object->attributes.window)
            boxes.push_back(WindowBox(object->Name(), *object->attributes.window, width, height));
        for (const auto& layer : object->Subsegments())
            if (layer->attributes.window)
                boxes.push_back(WindowBox(object->Name() + "/" + layer->Name(),
                                          *layer->attributes.window, width, height));
        AddNotes(*object, width, height, boxes);
    }
    return boxes;
}

dorv::script::HostValue ScreenBoxesValue(const std::vector<ScreenBox>& boxes) {
    using VELCommandsNamespace::WeakValue;
    std::vector<dorv::script::HostValue> list;
    for (const ScreenBox& box : boxes)
        list.push_back(dorv::script::HostValue::Object(
            {{"name", WeakValue::FromString(DorvCore::Utils::StringToWstring(box.name))},
             {"left", WeakValue::FromNumber(box.left)},
             {"top", WeakValue::FromNumber(box.top)},
             {"right", WeakValue::FromNumber(box.right)},
             {"bottom", WeakValue::FromNumber(box.bottom)}}));
    return dorv::script::HostValue::Array(std::move(list));
}

} // namespace dorv::pluginhost
