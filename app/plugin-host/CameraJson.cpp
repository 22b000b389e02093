/*
 * Converts cameras between JSON text and the program's own values. ParseCameraJson fills in just
 * the parts the text names and has CheckCameraParts look at them together; CameraJson goes the
 * other way and writes all six parts. Single-precision numbers pass through ShortestText on their
 * way out, so that the text shows the short decimal and not the digits a plain widening to double
 * would add.
 */
#include "app/plugin-host/CameraJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dorv::pluginhost {

namespace {

using nlohmann::json;

// Ends the message about an unknown part, so it has to list the same names that ParseCameraJson
// tests for.
constexpr const char* kNames = "position, target, up, projection, fieldWidth, fieldHeight";

// A value as the message shows it.
std::string Shown(const json& value) {
    // The replace handler puts a substitute character for malformed UTF-8, where dump would
    // otherwise throw.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    // 57 characters and three dots keep a long value at 60.
    return text.size() > 60 ? text.substr(0, 57) + "..." : text;
}

Result<double> TakeNumber(const json& value, const std::string& name) {
    // Scripts send a number that JSON cannot hold (NaN, Infinity) as its name.
    if (!value.is_number())
        return Error(name + " expects a number, got " + Shown(value));
    // Integers count as numbers too, so 5 is taken as 5.0.
    return value.get<double>();
}

Result<std::array<double, 3>> TakePoint(const json& value, const std::string& name) {
    if (!value.is_array() || value.size() != 3)
        return Error(name + " expects [x, y, z], got " + Shown(value));
    std::array<double, 3> point{};
    // Each entry is checked under its own name, so in [0, "a", 1] the error speaks of position[1]
    // and not of the whole point.
    for (std::size_t i = 0; i < 3; ++i)
        point[i] = TRY(TakeNumber(value[i], name + "[" + std::to_string(i) + "]"));
    return point;
}

nlohmann::ordered_json PointJson(const scenedb::Point& p) {
    return nlohmann::ordered_json::array(
        {ShortestDouble(p.x), ShortestDouble(p.y), ShortestDouble(p.z)});
}

std::string ShortestText(float value) {
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float. It
    // writes no terminating null, so the string is bounded by end.
    const auto [end, failed] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return failed == std::errc{} ? std::string(buffer, end) : std::to_string(value);
}

} // namespace

Result<view::CameraChange> ParseCameraJson(const std::string& text) {
    // With false as the last argument, malformed text gives a discarded value instead of an
    // exception, and the test below handles it together with valid JSON that is no object, such as
    // [1, 2].
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return Error(
            "expects a JSON object such as {\"position\": [0, 2, -8], \"target\": [0, 0, 0]}");
    view::CameraChange change;
    for (const auto& [name, value] : object.items()) {
        if (name == "position" || name == "target" || name == "up") {
            (name == "position" ? change.position
             : name == "target" ? change.target
                                : change.up) = TRY(TakePoint(value, name));
        } else if (name == "projection") {
            // Only the kind of value is tested here; the word itself is not looked at in this
            // function.
            if (!value.is_string())
                return Error("projection expects \"perspective\" or \"orthographic\", got " +
                             Shown(value));
            change.projection = value.get<std::string>();
        } else if (name == "fieldWidth" || name == "fieldHeight") {
            (name == "fieldWidth" ? change.fieldWidth : change.fieldHeight) =
                TRY(TakeNumber(value, name));
        } else {
            return Error("no camera part \"" + name + "\" (" + kNames + ")");
        }
    }
    TRY(view::CheckCameraParts(change));
    return change;
}

double ShortestDouble(float value) {
    // NaN and the infinities skip the trip through text; nlohmann::json then writes them as null.
    if (!std::isfinite(value))
        return value;
    // 0.1f widened directly would be 0.10000000149011612; by way of the text "0.1" it becomes the
    // double 0.1, which dump prints as 0.1.
    return std::strtod(ShortestText(value).c_str(), nullptr);
}

std::string CameraJson(const scenedb::Camera& camera) {
    // The ordered kind keeps the parts in the order set below; plain json would sort them by name.
    nlohmann::ordered_json object;
    object["position"] = PointJson(camera.position);
    object["target"] = PointJson(camera.target);
    object["up"] = PointJson(camera.up);
    object["projection"] = camera.projection;
    object["fieldWidth"] = ShortestDouble(camera.fieldWidth);
    object["fieldHeight"] = ShortestDouble(camera.fieldHeight);
    return object.dump();
}

std::string PointText(const scenedb::Point& point) {
    return "[" + ShortestText(point.x) + ", " + ShortestText(point.y) + ", " +
           ShortestText(point.z) + "]";
}

} // namespace dorv::pluginhost
