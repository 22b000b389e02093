// Attributes of the open segment.

#include "host/hoops/HC.h"
#include "platform/hoops/AttributeOptions.h"
#include "platform/hoops/Call.h"
#include "platform/hoops/HCExtra.h"

#include <cmath>

using namespace dorv::scenedb;
using dorv::Result;

namespace {

// Parses options into a copy of the open segment's attribute; stores it only on success.
template <class Apply> void SetWith(const char* function, const char* options, Apply apply) {
    Call call(function, [&] { return CallArgs{QuoteArg(options)}; });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        if (!options) {
            call.Fail("no options");
            return;
        }
        // Touch puts the attributes as they are now into the record, so it has to come before
        // apply; afterwards it would record the new values as the old ones.
        call.db.Touch(*open);
        // apply picks the one field it changes out of the whole attribute set, and its result
        // carries a parse error back to the call.
        call.Succeeded(apply(open->attributes, options));
    });
}

// NaN and both infinities fail. The range comparisons in the callers cannot be relied on for NaN,
// because every ordered comparison with it is false.
bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Changes one part of the open segment's camera, starting from the one it inherits.
template <class Change>
void SetCamera(const char* function, double x, double y, double z, Change change) {
    Call call(function, [&] { return CallArgs{NumberArg(x), NumberArg(y), NumberArg(z)}; });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        if (!Finite({x, y, z})) {
            call.Fail("coordinates must be finite");
            return;
        }
        // The camera is stored whole, so a segment that only inherited one ends up with a complete
        // camera of its own: the changed part plus the inherited values of all the others.
        Camera camera = NetCamera(*open);
        change(camera, Point{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        // Everything that can refuse the call has been checked by now, so a refused call leaves
        // neither a record entry nor a changed camera.
        call.db.Touch(*open);
        open->attributes.camera = camera;
    });
}

} // namespace

extern "C" {

void HC_Set_Color(const char* options) {
    SetWith("HC_Set_Color", options,
            [](Attributes& a, const char* text) { return ApplyColor(text, a.color); });
}

void HC_Set_Color_By_Value(const char* which, const char* color_space, double a, double b,
                           double c) {
    Call call("HC_Set_Color_By_Value", [&] {
        return CallArgs{QuoteArg(which), QuoteArg(color_space), NumberArg(a), NumberArg(b),
                        NumberArg(c)};
    });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        // Both names are tested here because they are handed on as text below; a null in either
        // one leaves the segment untouched.
        if (!which || !color_space)
            call.Fail("no geometry or colour space");
        else {
            call.db.Touch(*open);
            call.Succeeded(ApplyColorByValue(which, color_space, a, b, c, open->attributes.color));
        }
    });
}

void HC_Set_Visibility(const char* options) {
    SetWith("HC_Set_Visibility", options,
            [](Attributes& a, const char* text) { return ApplyVisibility(text, a.visibility); });
}

void HC_Set_Rendering_Options(const char* options) {
    SetWith("HC_Set_Rendering_Options", options, [](Attributes& a, const char* text) {
        return ApplyRenderingOptions(text, a.rendering);
    });
}

void HC_Set_Heuristics(const char* options) {
    SetWith("HC_Set_Heuristics", options,
            [](Attributes& a, const char* text) { return ApplyHeuristics(text, a.heuristics); });
}

void HC_Set_Selectability(const char* options) {
    SetWith("HC_Set_Selectability", options, [](Attributes& a, const char* text) {
        return ApplySelectability(text, a.selectability);
    });
}

void HC_Set_Text_Font(const char* options) {
    SetWith("HC_Set_Text_Font", options,
            [](Attributes& a, const char* text) { return ApplyTextFont(text, a.textFont); });
}

void HC_Set_Text_Alignment(const char* alignment) {
    // The return type is spelled out because the body returns both an error, through TRY, and an
    // empty success, from which the compiler could not deduce one type.
    SetWith("HC_Set_Text_Alignment", alignment,
            [](Attributes& a, const char* text) -> Result<void> {
                // TRY leaves the lambda when the text does not parse, before the assignment, so
                // the previous alignment stays in place.
                a.textAlignment = TRY(ParseTextAlignment(text));
                return {};
            });
}

void HC_Set_Window_Pattern(const char* pattern) {
    SetWith("HC_Set_Window_Pattern", pattern, [](Attributes& a, const char* text) -> Result<void> {
        // As with the alignment, a pattern that does not parse returns from here and the old
        // pattern is kept.
        a.windowPattern = TRY(ParseWindowPattern(text));
        return {};
    });
}

void HC_Set_Window_Frame(const char* frame) {
    SetWith("HC_Set_Window_Frame", frame, [](Attributes& a, const char* text) -> Result<void> {
        a.windowFrame = TRY(ParseWindowFrame(text));
        return {};
    });
}

void HC_Set_Camera_Projection(const char* projection) {
    Call call("HC_Set_Camera_Projection", [&] { return CallArgs{QuoteArg(projection)}; });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        if (!projection) {
            call.Fail("no projection");
            return;
        }
        // Parsing comes before Touch, so an unknown projection ends the call with nothing recorded
        // and the camera as it was.
        Result<std::string> value = ParseProjection(projection);
        if (!call.Succeeded(value))
            return;
        // Starting from the net camera keeps the position, target, up vector and field in effect
        // for this segment; only the projection differs in what is stored.
        Camera camera = NetCamera(*open);
        camera.projection = std::move(value).Value();
        call.db.Touch(*open);
        open->attributes.camera = camera;
    });
}

void HC_Set_Camera_Target(double x, double y, double z) {
    // Only the target moves; the position stays where it was, so the viewing direction and
    // distance change with it.
    SetCamera("HC_Set_Camera_Target", x, y, z, [](Camera& c, Point p) { c.target = p; });
}

void HC_Set_Camera_Position(double x, double y, double z) {
    SetCamera("HC_Set_Camera_Position", x, y, z, [](Camera& c, Point p) { c.position = p; });
}

void HC_Set_Camera_Up_Vector(double x, double y, double z) {
    Call call("HC_Set_Camera_Up_Vector", [&] {
        return CallArgs{NumberArg(x), NumberArg(y), NumberArg(z)};
    });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        // A zero vector gives no direction to call up, so (0, 0, 0) is refused while (0, 0, 0.5)
        // passes; the length does not matter here. Negative zero compares equal to zero and is
        // refused as well.
        if (!Finite({x, y, z}) || (x == 0 && y == 0 && z == 0)) {
            call.Fail("the up vector must be finite and not zero");
            return;
        }
        Camera camera = NetCamera(*open);
        camera.up = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        call.db.Touch(*open);
        open->attributes.camera = camera;
    });
}

void HC_Set_Camera_Field(double width, double height) {
    Call call("HC_Set_Camera_Field", [&] { return CallArgs{NumberArg(width), NumberArg(height)}; });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        // Finite is needed beside the sign tests: NaN <= 0 is false, so a NaN width would
        // otherwise pass as positive. A width of 0 is refused too, unlike a window of no width in
        // HC_Set_Window.
        if (!Finite({width, height}) || width <= 0 || height <= 0) {
            call.Fail("the field must be positive");
            return;
        }
        Camera camera = NetCamera(*open);
        camera.fieldWidth = static_cast<float>(width);
        camera.fieldHeight = static_cast<float>(height);
        call.db.Touch(*open);
        open->attributes.camera = camera;
    });
}

void HC_Set_Window(double left, double right, double bottom, double top) {
    Call call("HC_Set_Window", [&] {
        return CallArgs{NumberArg(left), NumberArg(right), NumberArg(bottom), NumberArg(top)};
    });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        // A window of no area is kept (it shows nothing); an inverted one is refused.
        if (!Finite({left, right, bottom, top}) || !(left <= right) || !(bottom <= top)) {
            // Left 0.5 with right 0.2 ends here, while left 0.5 with right 0.5 goes through. The
            // tests are written as negated <= so that equal edges are accepted.
            call.Fail("a window needs left <= right and bottom <= top");
            return;
        }
        call.db.Touch(*open);
        // Rounding to float keeps the order of two values, so left <= right still holds after the
        // conversion, though a very narrow window may become one of no area.
        open->attributes.window = Window{static_cast<float>(left), static_cast<float>(right),
                                         static_cast<float>(bottom), static_cast<float>(top)};
    });
}

void HC_UnSet_Window(void) {
    Call call("HC_UnSet_Window", {});
    if (Segment* open = call.Open()) {
        // The window about to be dropped goes into the record first. This happens even when the
        // segment has no window of its own, in which case the reset changes nothing.
        call.db.Touch(*open);
        // With its own window gone, the segment takes the nearest ancestor's again, or the whole
        // view when no ancestor has one (see NetWindow).
        open->attributes.window.reset();
    }
}

} // extern "C"
