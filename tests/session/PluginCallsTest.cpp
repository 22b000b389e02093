#include "platform/session/PluginCalls.h"

#include <gtest/gtest.h>

using namespace dorv::session;
using VELCommandsNamespace::WeakValue;

namespace {

CallRecord Call(const char* command, std::vector<std::pair<std::string, WeakValue>> inputs) {
    CallRecord call{"Demo", command, {}, inputs, {}};
    FillInputs(call, {});
    return call;
}

WeakValue Text(const wchar_t* text) {
    return WeakValue::FromString(text);
}
WeakValue Number(double value) {
    return WeakValue::FromNumber(value);
}
WeakValue Bool(bool value) {
    return WeakValue::FromBool(value);
}

} // namespace

// The style is the last call of each field: calls that give nothing newer are dropped.
TEST(PluginCalls, TheStyleKeepsTheCallsThatGiveItsFields) {
    PluginState state;
    Fold(state, Call("SetNoteProperties", {{"font", Text(L"A")}, {"textColor", Number(1)}}), true);
    Fold(state, Call("SetNoteProperties", {{"font", Text(L"B")}, {"hasFrame", Bool(true)}}), true);
    ASSERT_EQ(state.style.size(), 2u);
    // Gives the colour again: the first call gives nothing any more.
    Fold(state, Call("SetNoteProperties", {{"font", Text(L"C")}, {"textColor", Number(2)}}), true);
    ASSERT_EQ(state.style.size(), 2u);
    EXPECT_EQ(state.style[0].Input("font")->AsString(), L"B");
    EXPECT_EQ(state.style[1].Input("font")->AsString(), L"C");
    // A colour of null gives none: the last real colour stays needed.
    Fold(state,
         Call("SetNoteProperties",
              {{"font", Text(L"D")}, {"textColor", WeakValue::Null()}, {"hasFrame", Bool(false)}}),
         true);
    ASSERT_EQ(state.style.size(), 2u);
    EXPECT_EQ(state.style[0].Input("font")->AsString(), L"C");
}

// An overlay is built again from the last call that gave all its settings and what came after.
TEST(PluginCalls, AnOverlayKeepsItsLastFullCallAndWhatFollows) {
    PluginState state;
    const CallRecord on = Call("SetOutput3D", {{"on", Bool(true)}, {"posx", Number(5)}});
    const CallRecord off = Call("SetOutput3D", {{"on", Bool(false)}});
    Fold(state, off, false); // nothing there: nothing to keep
    EXPECT_TRUE(state.objects.empty());
    Fold(state, on, true);
    Fold(state, off, true);
    Fold(state, off, true);
    ASSERT_EQ(state.objects.size(), 1u);
    ASSERT_EQ(state.objects[0].calls.size(), 2u);
    EXPECT_TRUE(SameCall(state.objects[0].calls[0], on));
    const CallRecord moved = Call("SetOutput3D", {{"on", Bool(true)}, {"posx", Number(50)}});
    Fold(state, moved, true);
    ASSERT_EQ(state.objects[0].calls.size(), 1u);
    EXPECT_TRUE(SameCall(state.objects[0].calls[0], moved));
}

TEST(PluginCalls, PicturesAreNamedAsThePlugInNamesThem) {
    const CallMeaning meaning =
        MeaningOf(Call("setPicture2D", {{"name", Text(L"\u0142adge")}, {"on", Bool(true)}}));
    EXPECT_EQ(meaning.kind, CallKind::ViewObject);
    EXPECT_EQ(meaning.object, "Picture2D_Badge");
    EXPECT_TRUE(meaning.givesEverything);
    EXPECT_EQ(meaning.files, std::vector<std::string>{"bmpfile"});
    EXPECT_EQ(MeaningOf(Call("setPicture2D", {{"on", Bool(false)}})).object, "Picture2D_Picture2D");
    EXPECT_EQ(MeaningOf(Call("ApplyTexture", {})).kind, CallKind::Scene);
    PluginState state;
    Fold(state, Call("setPicture2D", {{"name", Text(L"badge")}, {"on", Bool(true)}}), true);
    EXPECT_NE(state.Find("PICTURE2D_BADGE"), nullptr);
}
