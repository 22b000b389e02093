#pragma once

// What the host keeps of the calls whose effect lives inside the plug-in, where it cannot look:
// the process-wide note style, and the overlays (view objects the plug-in makes and drives).
// The calls that built them are kept, so that a scene opened or a step undone builds them
// again by running those calls once more, through the framework, in the view.
//
// The host knows of the plug-in's commands only what their documented contracts say:
//   SetNoteProperties  sets the font and every other field it is given; the others stay.
//   SetOutput3D        the view object "Output3D"; with on true every setting is given again.
//   setPicture2D       the view object "Picture2D_" + name (each unit's low 8 bits); with on
//                      true every setting is given again; bmpfile names the picture's file.
// Every other call's effect is in the scene database, which the host sees.

#include "platform/session/CallRecord.h"
#include "platform/session/LineChain.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorv::session {

struct ObjectState {
    std::string name;              // as the view holds it
    std::vector<CallRecord> calls; // that build it again, in order
    // Its output listener (the output overlay's): whether it is registered, and the messages
    // it was given since it was registered or the output window was cleared.
    bool listens = false;
    LineChain lines;
};

struct PluginState {
    std::vector<CallRecord> style;    // SetNoteProperties calls that give today's style
    std::vector<ObjectState> objects; // in the order they were made

    ObjectState* Find(const std::string& name);
    const ObjectState* Find(const std::string& name) const;
};

enum class CallKind { Scene, NoteStyle, ViewObject };

struct CallMeaning {
    CallKind kind = CallKind::Scene;
    std::string object;             // the view object's name, for ViewObject
    bool givesEverything = false;   // the call sets every setting of its object anew
    std::vector<std::string> files; // inputs that name files the object reads
};

CallMeaning MeaningOf(const CallRecord& call);

// Folds a call that completed into the state. exists: whether the view holds the call's object
// afterwards (a call for an object that is not there changed nothing).
void Fold(PluginState& state, const CallRecord& call, bool exists);

// The call that gives the note style its initial values again (font empty, black, unframed,
// text along +x, up +y), run before the kept ones when the style is built again.
CallRecord InitialStyleCall(const std::string& module);

// Same calls, and (with lines) the same lines too.
bool SameObject(const ObjectState& a, const ObjectState& b, bool lines = true);
bool SameStyle(const std::vector<CallRecord>& a, const std::vector<CallRecord>& b);

// Names of view objects compare as the view compares them: without regard to ASCII case.
bool SameObjectName(const std::string& a, const std::string& b);

} // namespace dorv::session
