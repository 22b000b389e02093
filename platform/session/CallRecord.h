#pragma once

// One command call as the session keeps it: to replay it (an opened scene, undo), to save it,
// and to write it into a recording as the user typed it.

#include "host/framework/WeakValue.h"
#include "platform/base/Result.h"
#include "platform/framework/CommandCall.h"
#include "platform/hoops/Scene.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

namespace dorv::session {

using VELCommandsNamespace::WeakValue;

struct CallRecord {
    std::string module; // the module's short name, "Demo"
    std::string command;
    std::vector<WeakValue> positional;                     // as given; undefined keeps a place
    std::vector<std::pair<std::string, WeakValue>> named;  // as given
    std::vector<std::pair<std::string, WeakValue>> inputs; // every input given, by name

    static CallRecord From(const framework::ObservedCall& call);
    // The value of an input given, or null.
    const WeakValue* Input(const std::string& name) const;
    framework::CallArguments Arguments() const;
};

bool SameValue(const WeakValue& a, const WeakValue& b);
bool SameCall(const CallRecord& a, const CallRecord& b);

// JSON: {"module", "command", "positional": [...], "named": [[name, value], ...]}. The inputs
// are not written: FillInputs finds them again from the command's positional names.
nlohmann::json CallToJson(const CallRecord& call);
Result<CallRecord> CallFromJson(const nlohmann::json& json);
void FillInputs(CallRecord& call, const std::vector<std::string>& positionalNames);
// Values: true/false, numbers, strings, null, arrays; undefined as {"undefined": true} and
// numbers JSON has none for as {"number": "NaN"} ("Infinity", "-Infinity").
nlohmann::json ValueToJson(const WeakValue& value);
Result<WeakValue> ValueFromJson(const nlohmann::json& json, int depth = 0);

// The call as a line of a script: Demo.ShowNote("apex", true, {text: "A"});
std::string CallScript(const CallRecord& call);
// A value as a JavaScript literal (strings with escapes, numbers that read back exactly).
std::string ScriptLiteral(const WeakValue& value);
std::string ScriptString(const std::wstring& text);
// Host.camera({position: [...], ...}); with the camera's numbers as they read back.
std::string CameraScript(const scenedb::Camera& camera);

} // namespace dorv::session
