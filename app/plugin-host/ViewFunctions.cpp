/*
 * Registers the script functions that read and change the view's camera, edges and geometry. Each
 * registered function captures the view pointer, checks it through ViewOf when called, validates
 * its arguments and throws an exception that names the function when they do not fit. The camera
 * functions return the camera as it stands after the change, so a script sees what took effect.
 * The helpers above turn points, cameras and bounds into script values. Host.camera takes two
 * layers: a script wrapper turns the settings object into JSON text, and the native function
 * parses it.
 */
#include "app/plugin-host/ViewFunctions.h"

#include "app/plugin-host/CameraJson.h"
#include "app/plugin-host/EntityValues.h"

#include "host/core/Utils.h"
#include "platform/view/HostView3D.h"
#include "platform/view/StandardViews.h"

#include <cmath>
#include <stdexcept>

namespace dorv::pluginhost {

namespace {

using dorv::script::HostValue;
using VELCommandsNamespace::WeakValue;
using Arguments = std::vector<WeakValue>;

// Host.camera(settings) hands the native function its object as JSON text (host functions take
// no objects); numbers JSON cannot hold travel as their names, to be refused by name.
constexpr const char* kCameraScript = R"js((function (native) {
    Host.camera = function camera(settings) {
        if (settings === undefined)
            return native();
        if (settings === null || typeof settings !== "object" || Array.isArray(settings))
            throw new TypeError("Host.camera: the argument is an object such as " +
                                "{position: [0, 2, -8], target: [0, 0, 0]}");
        return native(JSON.stringify(settings, function (key, value) {
            return typeof value === "number" && !isFinite(value) ? String(value) : value;
        }));
    };
})(Host.camera);
)js";

HostValue PointValue(const scenedb::Point& p) {
    return HostValue::Array({WeakValue::FromNumber(ShortestDouble(p.x)),
                             WeakValue::FromNumber(ShortestDouble(p.y)),
                             WeakValue::FromNumber(ShortestDouble(p.z))});
}

HostValue CameraValue(const scenedb::Camera& camera) {
    return HostValue::Object(
        {{"position", PointValue(camera.position)},
         {"target", PointValue(camera.target)},
         {"up", PointValue(camera.up)},
         {"projection", WeakValue::FromString(DorvCore::Utils::StringToWstring(camera.projection))},
         {"fieldWidth", WeakValue::FromNumber(ShortestDouble(camera.fieldWidth))},
         {"fieldHeight", WeakValue::FromNumber(ShortestDouble(camera.fieldHeight))}});
}

HostValue BoundsValue(const view::Bounds& b) {
    // Empty bounds have no corners worth reporting, so scripts get null instead of an object.
    if (b.empty)
        return WeakValue::Null();
    const scenedb::Point low{b.low[0], b.low[1], b.low[2]}, high{b.high[0], b.high[1], b.high[2]};
    // The middle of the numbers as scripts see them: 0.2 between -0.75 and 1.15.
    const auto middle = [](float from, float to) {
        // The halving is done on the doubles and rounded to float once, at the end; PointValue
        // then gives the result its short form again.
        return float((ShortestDouble(from) + ShortestDouble(to)) / 2);
    };
    const scenedb::Point center{middle(low.x, high.x), middle(low.y, high.y),
                                middle(low.z, high.z)};
    return HostValue::Object(
        {{"min", PointValue(low)}, {"max", PointValue(high)}, {"center", PointValue(center)}});
}

view::HostView3D& ViewOf(view::HostView3D* view, const char* function) {
    // Checked at each call rather than at registration, so the functions can be registered without
    // a view.
    if (!view)
        throw std::runtime_error(std::string(function) + ": no view");
    return *view;
}

// A render id as scripts pass it: an array of whole numbers from 0.
std::vector<std::uint64_t> RenderIdOf(const WeakValue& value) {
    std::vector<std::uint64_t> parts;
    // Once false, this stays false: the loop goes on through the remaining parts, and the refusal
    // afterwards describes the whole value.
    bool whole = value.IsArray() && !value.AsArray().empty();
    for (const WeakValue& part : value.AsArray()) {
        const double number = part.AsNumber();
        // The upper limit is 2^53 - 1, up to which a double holds each whole number exactly. NaN
        // fails the comparison with 0, and 2.5 fails because its floor is 2, so [1, 2.5] is
        // refused.
        whole = whole && part.IsNumber() && number >= 0 && number <= 9007199254740991.0 &&
                number == std::floor(number);
        // Converted only while everything so far was valid, because casting a negative or
        // oversized double to an unsigned integer is undefined. The 0 is a filler that never
        // leaves the function, which throws in that case.
        parts.push_back(whole ? std::uint64_t(number) : 0);
    }
    if (!whole)
        throw std::invalid_argument("Host.bounds expects a render id such as [1, 2], got " +
                                    value.Describe());
    return parts;
}

HostValue Pick(view::HostView3D& view, const Arguments& arguments) {
    int width = 0, height = 0;
    view.GetWindowSize(width, height);
    const auto coordinate = [&](std::size_t index, int side) {
        // A missing argument becomes -1 so that arguments is not indexed past its end; the check
        // below then refuses it.
        const double value = index < arguments.size() ? arguments[index].AsNumber() : -1;
        // In a view 800 pixels wide 0 and 799 pass, while 800, -1, NaN and a string are refused.
        // The message states the view's current size.
        if (index >= arguments.size() || !arguments[index].IsNumber() || !std::isfinite(value) ||
            value < 0 || value >= side)
            throw std::invalid_argument("Host.pick expects a pixel x, y of the " +
                                        std::to_string(width) + " x " + std::to_string(height) +
                                        " view (0 <= x < " + std::to_string(width) + ", 0 <= y < " +
                                        std::to_string(height) + ")");
        return float(value);
    };
    const float x = coordinate(0, width), y = coordinate(1, height);
    // Aims at the middle of the pixel, not its corner: pixel 10, 20 is picked at 10.5, 20.5.
    const auto hit = view.Pick(x + 0.5f, y + 0.5f);
    // Both no hit and a hit that belongs to no entity give null. This also guards the index below
    // against a negative number.
    if (!hit || hit->entity < 0)
        return WeakValue::Null();
    const view::Entity& entity = view.Entities()[std::size_t(hit->entity)];
    // Builds on the value EntitiesValue makes for a list of one, so a picked entity has the same
    // fields as a listed one, with point and normal added.
    HostValue found = EntitiesValue({entity}).AsArray().front();
    std::vector<HostValue::Field> fields = found.AsObject();
    fields.emplace_back("point", PointValue(hit->point));
    fields.emplace_back("normal", PointValue(hit->normal));
    return HostValue::Object(std::move(fields));
}

} // namespace

void AddViewFunctions(dorv::script::ScriptEngine& engine, view::HostView3D* view) {
    engine.AddHostFunction("Host", "camera", [view](const Arguments& arguments) {
        view::HostView3D& v = ViewOf(view, "Host.camera");
        // The wrapper passes no argument when settings is undefined, and the call then only reads
        // the camera.
        if (!arguments.empty()) {
            const Result<view::CameraChange> change =
                ParseCameraJson(DorvCore::Utils::WstringToString(arguments[0].AsString()));
            // Settings that do not parse are refused before SetCamera is called, so the view's
            // camera is not touched.
            if (!change)
                throw std::invalid_argument("Host.camera: " + change.GetError().Reason());
            if (const Result<void> set = v.SetCamera(change.Value()); !set)
                throw std::invalid_argument("Host.camera: " + set.GetError().Reason());
        }
        return CameraValue(v.Camera());
    });
    // Must follow the registration above: the script receives the native Host.camera as its
    // argument and then puts the wrapper in its place.
    engine.RunString(kCameraScript, "<host>");
    engine.AddHostFunction("Host", "view", [view](const Arguments& arguments) {
        view::HostView3D& v = ViewOf(view, "Host.view");
        if (arguments.empty() || !arguments[0].IsString())
            throw std::invalid_argument("Host.view expects the name of a view (" +
                                        view::StandardViewNames() + ")");
        if (const Result<void> set =
                v.SetStandardView(DorvCore::Utils::WstringToString(arguments[0].AsString()));
            !set)
            throw std::invalid_argument("Host.view: " + set.GetError().Reason());
        return CameraValue(v.Camera());
    });
    engine.AddHostFunction("Host", "fit", [view](const Arguments&) {
        view::HostView3D& v = ViewOf(view, "Host.fit");
        v.Fit();
        return CameraValue(v.Camera());
    });
    engine.AddHostFunction("Host", "edges", [view](const Arguments& arguments) {
        view::HostView3D& v = ViewOf(view, "Host.edges");
        // An explicit undefined is treated like a missing argument and only reads the setting.
        // Other values that are not booleans are refused, not converted.
        if (!arguments.empty() && !arguments[0].IsUndefined()) {
            if (!arguments[0].IsBool())
                throw std::invalid_argument("Host.edges expects true or false, got " +
                                            arguments[0].Describe());
            v.SetEdges(arguments[0].AsBool());
        }
        return WeakValue::FromBool(v.Edges());
    });
    engine.AddHostFunction("Host", "pick", [view](const Arguments& arguments) {
        return Pick(ViewOf(view, "Host.pick"), arguments);
    });
    engine.AddHostFunction("Host", "bounds", [view](const Arguments& arguments) {
        view::HostView3D& v = ViewOf(view, "Host.bounds");
        // Without a render id the bounds are those of the whole model.
        if (arguments.empty() || arguments[0].IsUndefined())
            return BoundsValue(v.ModelBounds());
        const std::vector<std::uint64_t> id = RenderIdOf(arguments[0]);
        const view::Entity* entity = v.FindEntity(id);
        // An id that is well formed but unknown is an error, whereas a known entity with empty
        // bounds gives null.
        if (!entity)
            throw std::invalid_argument("Host.bounds: no entity has the render id " +
                                        arguments[0].Describe());
        return BoundsValue(v.EntityBounds(*entity));
    });
}

} // namespace dorv::pluginhost
