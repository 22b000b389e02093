#pragma once

// The session as a document for scripts: Host.save(path), Host.open(path), Host.undo(),
// Host.redo(), Host.recording() and Host.record(path).

#include "platform/script/ScriptEngine.h"

#include <string>

namespace dorv::session {
class Document;
}

namespace dorv::pluginhost {

void AddDocumentFunctions(script::ScriptEngine& engine, session::Document& document);

// The line a recording holds for Host.loadModel(path, {replace, up}): the path made absolute,
// so that the recording runs from anywhere.
std::string LoadModelScript(const std::string& path, bool replace, const std::string& up);

} // namespace dorv::pluginhost
