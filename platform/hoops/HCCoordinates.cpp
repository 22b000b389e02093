// Conversion between "world" and "local window" coordinates of a segment.

#include "host/hoops/HC.h"
#include "platform/hoops/Call.h"
#include "platform/hoops/Coordinates.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace dorv::scenedb;

namespace {
enum class System { World, LocalWindow, Unknown };

// Whether a name is a lower-case word, ignoring ASCII case as LowerCase does.
bool SameWord(std::string_view name, std::string_view word) {
    // The lengths must be compared first: std::equal is given no end for word and would read past
    // it if name were longer.
    return name.size() == word.size() &&
           std::equal(name.begin(), name.end(), word.begin(), [](char c, char w) {
               // Only name is folded, so word must be passed in lower case. 'W' becomes 87 - 65 +
               // 97 = 119, which is 'w'; bytes outside A to Z are compared unchanged.
               return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == w;
           });
}

System SystemOf(const char* name) {
    // A null name becomes an empty one, which matches no word and so ends as Unknown.
    const std::string_view lower = name ? name : "";
    // Both words give the same system, so converting from one to the other returns the point
    // unchanged.
    if (SameWord(lower, "world") || SameWord(lower, "object"))
        return System::World;
    if (SameWord(lower, "local window"))
        return System::LocalWindow;
    return System::Unknown;
}

std::string PointArg(const HC_POINT* p) {
    return p ? "(" + NumberArg(p->x) + ", " + NumberArg(p->y) + ", " + NumberArg(p->z) + ")"
             : "NULL";
}
} // namespace

extern "C" {

void HC_Compute_Coordinates(const char* segment, const char* in_system, const HC_POINT* in_position,
                            const char* out_system, HC_POINT* out_position) {
    Call call("HC_Compute_Coordinates", [&] {
        return CallArgs{QuoteArg(segment), QuoteArg(in_system), PointArg(in_position),
                        QuoteArg(out_system), "out"};
    });
    RunVoid(call, [&] {
        Segment* target = call.SegmentByPath(segment);
        if (!target)
            return;
        System from = SystemOf(in_system);
        System to = SystemOf(out_system);
        if (from == System::Unknown || to == System::Unknown) {
            // When both names are unknown, the message gives the input one.
            call.Fail("unknown coordinate system '" +
                      std::string(from == System::Unknown ? (in_system ? in_system : "NULL")
                                                          : (out_system ? out_system : "NULL")) +
                      "'");
            return;
        }
        if (!in_position || !out_position) {
            call.Fail("no position");
            return;
        }
        // The input is copied before anything is written, so in_position and out_position may
        // point to the same HC_POINT.
        Point in{in_position->x, in_position->y, in_position->z};
        if (!std::isfinite(in.x) || !std::isfinite(in.y) || !std::isfinite(in.z)) {
            call.Fail("position must be finite");
            return;
        }
        Point out = in;
        // Equal systems need no camera, so such a call succeeds even where the camera has no
        // direction.
        if (from != to) {
            CameraFrame frame;
            if (!MakeCameraFrame(NetCamera(*target), frame)) {
                call.Fail("the camera of " + target->Path() + " has no direction");
                return;
            }
            // Both systems are known and differ here, so testing from alone settles the direction.
            bool ok = from == System::World ? WorldToLocalWindow(frame, in, out)
                                            : LocalWindowToWorld(frame, in, out);
            // Returning here leaves the caller's out_position as it was; it is written only after
            // every check has passed.
            if (!ok) {
                call.Fail("point is behind the camera");
                return;
            }
        }
        *out_position = HC_POINT{out.x, out.y, out.z};
    });
}

} // extern "C"
