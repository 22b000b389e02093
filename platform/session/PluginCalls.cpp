/*
 * Reduces the plug-in calls that completed to the few needed to build its note style and overlays
 * again. Fold asks MeaningOf what a call affects, then prunes either the style list or the call
 * list of the named object, and drops an object the view no longer holds. The comparison functions
 * tell whether two such states rest on the same calls. Object names are matched through
 * SameObjectName throughout.
 */
#include "platform/session/PluginCalls.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace dorv::session {

namespace {

constexpr const char* kStyleCommand = "SetNoteProperties";
constexpr std::array<const char*, 6> kStyleFields = {"font",    "textColor", "hasFrame",
                                                     "textDir", "textUp",    "frameColor"};

// A missing or non-boolean input counts as not on, so Fold treats such a call as one that gives
// only part.
bool OnIsTrue(const CallRecord& call) {
    const WeakValue* on = call.Input("on");
    return on && on->IsBool() && on->AsBool();
}

// The plug-in narrows a picture's name unit by unit, keeping each unit's low 8 bits.
std::string PictureObjectName(const CallRecord& call) {
    // A unit of 0x0141 becomes 0x41, 'A', so different wide names can mean the same object.
    // Without a string for the name the result is Picture2D_Picture2D.
    std::string name = "Picture2D_";
    if (const WeakValue* given = call.Input("name"); given && given->IsString())
        for (wchar_t unit : given->AsString())
            name += static_cast<char>(static_cast<unsigned>(unit) & 0xFF);
    else
        name += "Picture2D"; // the command's default name
    return name;
}

} // namespace

bool SameObjectName(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal takes its length from a alone. The casts are
    // needed since tolower is undefined for most negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

ObjectState* PluginState::Find(const std::string& name) {
    for (ObjectState& object : objects)
        if (SameObjectName(object.name, name))
            return &object;
    return nullptr;
}

const ObjectState* PluginState::Find(const std::string& name) const {
    return const_cast<PluginState*>(this)->Find(name);
}

CallMeaning MeaningOf(const CallRecord& call) {
    CallMeaning meaning;
    if (call.command == kStyleCommand) {
        meaning.kind = CallKind::NoteStyle;
    } else if (call.command == "SetOutput3D") {
        meaning.kind = CallKind::ViewObject;
        meaning.object = "Output3D";
        meaning.givesEverything = OnIsTrue(call);
    } else if (call.command == "setPicture2D") {
        meaning.kind = CallKind::ViewObject;
        meaning.object = PictureObjectName(call);
        meaning.givesEverything = OnIsTrue(call);
        meaning.files = {"bmpfile"};
    }
    return meaning;
}

namespace {

// The calls that give the style: each that is the last to give one of its fields.
void FoldStyle(std::vector<CallRecord>& style, const CallRecord& call) {
    style.push_back(call);
    std::vector<bool> keep(style.size(), false);
    std::vector<const char*> open(kStyleFields.begin(), kStyleFields.end());
    // Going from the newest call back, each field is claimed by the last call that gave it. If A
    // gave all six fields and B font and textColor, both stay; a later C with font and textColor
    // claims those two, so B goes and A stays for the other four. Every kept call claims a field,
    // so at most six remain.
    for (std::size_t i = style.size(); i-- > 0 && !open.empty();) {
        for (auto field = open.begin(); field != open.end();) {
            // A colour of null gives no colour: the style keeps its own.
            const WeakValue* given = style[i].Input(*field);
            if (given && !given->IsNull()) {
                keep[i] = true;
                field = open.erase(field);
            } else {
                ++field;
            }
        }
    }
    // The kept calls stay in the order they were made, so that a later value still overrides an
    // earlier one when they run again.
    std::vector<CallRecord> kept;
    for (std::size_t i = 0; i < style.size(); ++i)
        if (keep[i])
            kept.push_back(std::move(style[i]));
    style = std::move(kept);
}

} // namespace

void Fold(PluginState& state, const CallRecord& call, bool exists) {
    const CallMeaning meaning = MeaningOf(call);
    if (meaning.kind == CallKind::NoteStyle) {
        FoldStyle(state.style, call);
        return;
    }
    if (meaning.kind != CallKind::ViewObject)
        return;
    ObjectState* object = state.Find(meaning.object);
    if (!exists) {
        if (object)
            std::erase_if(state.objects, [&](const ObjectState& o) { return &o == object; });
        return;
    }
    if (!object) {
        state.objects.push_back({meaning.object, {}, false, nullptr});
        object = &state.objects.back();
    }
    if (meaning.givesEverything) {
        // For calls A (on true), B and C (on false) and D (on true), the list becomes A, then A B,
        // then A C, then D: never more than two calls. The listener flag and its lines are left as
        // they were.
        object->calls = {call};
        return;
    }
    // A call that gives only part (on false): after the last one that gave everything.
    if (!object->calls.empty() && MeaningOf(object->calls.front()).givesEverything)
        object->calls.resize(1);
    else
        object->calls.clear();
    object->calls.push_back(call);
}

// Gives a value for all six of kStyleFields, so nothing of an earlier style shows through.
CallRecord InitialStyleCall(const std::string& module) {
    CallRecord call;
    call.module = module;
    call.command = kStyleCommand;
    const double black = 0xFF000000u;
    call.positional = {WeakValue::FromString(L"")};
    call.named = {{"textColor", WeakValue::FromNumber(black)},
                  {"hasFrame", WeakValue::FromBool(false)},
                  {"textDir", WeakValue::FromNumber(1)},
                  {"textUp", WeakValue::FromNumber(2)},
                  {"frameColor", WeakValue::FromNumber(black)}};
    FillInputs(call, {"font"});
    return call;
}

bool SameObject(const ObjectState& a, const ObjectState& b, bool lines) {
    // Line chains compare by pointer: they are equal only when both share the same newest link,
    // and chains built separately from equal texts count as different.
    if (!SameObjectName(a.name, b.name) || a.calls.size() != b.calls.size() ||
        (lines && (a.listens != b.listens || a.lines != b.lines)))
        return false;
    for (std::size_t i = 0; i < a.calls.size(); ++i)
        if (!SameCall(a.calls[i], b.calls[i]))
            return false;
    return true;
}

bool SameStyle(const std::vector<CallRecord>& a, const std::vector<CallRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameCall(a[i], b[i]))
            return false;
    return true;
}

} // namespace dorv::session
