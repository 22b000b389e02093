/*
 * Checks that a scene written to text reads back the same, that damaged text is refused with a
 * reason, and that base64 reads back at each length tried. Sample builds one scene with values
 * that are hard to carry through text, and the first two tests start from what WriteSceneFile
 * makes of it. The damage cases search that text for fragments, so a value changed in Sample can
 * leave a case with nothing to replace, which fails the test. WithSession corrects the section's
 * length after an edit, so that the parser gets as far as the changed JSON.
 */
#include "platform/session/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace dorv::session;
using dorv::Result;
using testing::HasSubstr;
using VELCommandsNamespace::WeakValue;

namespace {

SavedScene Sample() {
    SavedScene scene;
    scene.width = 1024;
    scene.height = 768;
    scene.picture = "dorv-metafile 2\nwindow -1 1 -1 1\n";
    scene.root = "dorv-metafile 2\n";
    scene.library = "dorv-metafile 2\nsegment \"textures\" {\n}\n";
    // The 4 here is also the first number of the entity's renderId, and nextModel is one past it;
    // the entity's segment path is this model's path with one more name. Change them together.
    scene.models.push_back({"../models/part.stl",
                            "z",
                            4,
                            2,
                            {"dorvlights", "model", "file 2"},
                            1234,
                            "fnv1a64:0123456789abcdef"});
    scene.entities.push_back({"part.stl", {4, 1}, {"dorvlights", "model", "file 2", "mesh 1"}});
    scene.nextModel = 5;
    scene.loads = 2;
    scene.bounds = std::array<float, 6>{-1, -2, -3, 1, 2, 3.5f};
    SavedNote note;
    // Letters outside ASCII, a line break and quotes must survive the JSON's escaping and come
    // back as the same wide strings.
    note.name = L"\u00e4pex \u65e5\u672c";
    note.text = L"two\nlines \"quoted\"";
    // 0.1 and 1.8 have no exact float and the position is compared for equality, so the text must
    // hold enough digits to give the same floats again.
    note.position = {0.1f, 1.8f, -0.25f};
    note.textDirection = 7;
    note.framed = true;
    note.textColor = {255, 0, 16, 128};
    scene.notes.push_back(note);
    CallRecord style{"Demo", "SetNoteProperties", {WeakValue::FromString(L"Mono")}, {}, {}};
    // 4278190080 is 0xFF000000, more than a signed 32-bit integer holds, so it must not pass
    // through one on the way.
    style.named = {{"textColor", WeakValue::FromNumber(4278190080.0)}};
    scene.style.push_back(style);
    CallRecord picture{"Demo",
                       "setPicture2D",
                       {WeakValue::FromString(L"badge"), WeakValue::FromBool(true)},
                       {},
                       {}};
    // JSON has no number for NaN; it stands in the file as the string "NaN", which the case "a
    // value" below spoils. NaN is unequal to itself, so SameCall has to treat two of them as the
    // same.
    picture.named = {{"bmpfile", WeakValue::FromString(L"/pictures/badge.bmp")},
                     {"posx", WeakValue::FromNumber(std::nan(""))},
                     {"ids", WeakValue::FromArray({WeakValue(), WeakValue::Null()})}};
    scene.objects.push_back({"Picture2D_badge", {picture}, false, {}});
    scene.objects.push_back({"Output3D", {picture}, true, {L"first", L"second \u00fc"}});
    scene.viewObjects = {"TextNote", "Picture2D_badge"};
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // All 256 byte values, twice, include zeros and line breaks. The first six, 0 to 5, encode as
    // AAECAwQF, the text that the base64 case damages.
    scene.files.push_back({1, "/pictures/badge.bmp", bytes + bytes});
    return scene;
}

// The file with its session section's JSON changed (and its length told again).
std::string WithSession(const std::string& file, const std::string& from, const std::string& to) {
    const std::string header = "section session ";
    const auto start = file.find(header);
    const auto line = file.find('\n', start);
    // The header line ends in the JSON's size in bytes, and the JSON starts right after the line
    // break. Turning 128 into 1280 makes it one byte longer, so the number is written anew from
    // the edited text.
    const std::size_t length = std::stoul(file.substr(start + header.size(), line - start));
    std::string json = file.substr(line + 1, length);
    const auto at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The expectation above does not stop the function, and replace at npos would throw.
    if (at != std::string::npos)
        json.replace(at, from.size(), to);
    return file.substr(0, start) + header + std::to_string(json.size()) + "\n" + json +
           file.substr(line + 1 + length);
}

} // namespace

TEST(SceneFile, WhatIsWrittenReadsBack) {
    const SavedScene sample = Sample();
    Result<SavedScene> read = ParseSceneFile(WriteSceneFile(sample));
    ASSERT_TRUE(read) << read.GetError().Reason();
    const SavedScene& scene = read.Value();
    EXPECT_EQ(scene.width, 1024);
    EXPECT_EQ(scene.picture, sample.picture);
    EXPECT_EQ(scene.library, sample.library);
    ASSERT_EQ(scene.models.size(), 1u);
    EXPECT_EQ(scene.models[0].path, "../models/part.stl");
    EXPECT_EQ(scene.models[0].segment, sample.models[0].segment);
    EXPECT_EQ(scene.models[0].digest, sample.models[0].digest);
    EXPECT_EQ(scene.entities[0].renderId, (std::vector<std::uint64_t>{4, 1}));
    EXPECT_EQ(scene.bounds, sample.bounds);
    ASSERT_EQ(scene.notes.size(), 1u);
    EXPECT_EQ(scene.notes[0].name, sample.notes[0].name);
    EXPECT_EQ(scene.notes[0].text, sample.notes[0].text);
    EXPECT_EQ(scene.notes[0].position, sample.notes[0].position);
    EXPECT_EQ(scene.notes[0].textColor, sample.notes[0].textColor);
    EXPECT_EQ(scene.notes[0].textDirection, 7);
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_TRUE(SameCall(scene.objects[0].calls[0], sample.objects[0].calls[0]));
    EXPECT_TRUE(SameCall(scene.style[0], sample.style[0]));
    EXPECT_EQ(scene.objects[1].lines, sample.objects[1].lines);
    EXPECT_TRUE(scene.objects[1].listens);
    EXPECT_EQ(scene.viewObjects, sample.viewObjects);
    ASSERT_EQ(scene.files.size(), 1u);
    EXPECT_EQ(scene.files[0].bytes, sample.files[0].bytes);
}

// Every damage is refused, with a line that says where.
TEST(SceneFile, DamagedFilesAreRefusedWithTheirReason) {
    const std::string good = WriteSceneFile(Sample());
    // Edits the raw file and leaves the section lengths alone, so a replacement inside a section
    // should be as long as what it replaces. The picture case relies on this: a 9 before its
    // length of 33 claims 933 bytes.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const auto session = [&good](const std::string& from, const std::string& to) {
        return WithSession(good, from, to);
    };
    // Each reason is only a fragment of the message, chosen to show which check refused the file,
    // so that a case cannot pass because another check failed first.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not a scene", "dorv-metafile 2\n", "not a scene file"},
        {"empty", "", "ends without"},
        {"a newer format", replaced("dorv-scene 1", "dorv-scene 2"), "saved by a newer"},
        {"format zero", replaced("dorv-scene 1", "dorv-scene 0"), "bad format version"},
        {"cut short", good.substr(0, good.size() - 40), "section file"},
        {"no end", good.substr(0, good.rfind("end")), "ends without"},
        {"after the end", good + "more\n", "expected 'end'"},
        {"a section's length", replaced("section picture ", "section picture 9"),
         "section picture"},
        {"sections out of order", replaced("section root", "section rook"), "root section"},
        {"not JSON", session("\"view\"", "view"), "session: not JSON"},
        {"nested too deeply",
         session("\"view\"",
                 "\"x\": " + std::string(5000, '[') + std::string(5000, ']') + ", \"view\""),
         "nested too deeply"},
        {"a colour channel", session("128", "1280"), "notes.items[0].textColor"},
        {"a whole number", session("\"loads\": 2", "\"loads\": 2.5"), "model.loads"},
        {"a missing field", session("\"nextModel\"", "\"nextModal\""), "'nextModel' is missing"},
        {"an odd up", session("\"up\": \"z\"", "\"up\": \"x\""), "model.files[0].up"},
        {"a call's command", session("\"command\": \"setPicture2D\"", "\"command\": 5"),
         "objects[0].calls[0]"},
        {"a value", session("\"NaN\"", "\"NaNa\""), "not one a command takes"},
        {"a note without its fields", session("\"items\": [", "\"items\": [{}, "), "notes.items[0]"},
        {"base64", replaced("AAECAwQF", "AA!CAwQF"), "file 1: not base64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<SavedScene> read = ParseSceneFile(c.text);
        // Stops the whole test at the first damage that is accepted, since there would be no error
        // to read below.
        ASSERT_FALSE(read);
        EXPECT_THAT(read.GetError().Reason(), HasSubstr(c.reason));
    }
}

TEST(SceneFile, Base64ReadsBackEveryLength) {
    std::string bytes;
    for (int length = 0; length < 200; ++length) {
        SCOPED_TRACE(length);
        Result<std::string> back = FromBase64(Base64(bytes));
        ASSERT_TRUE(back);
        EXPECT_EQ(back.Value(), bytes);
        // One byte more each round takes the length through all remainders of three, so no
        // padding, one and two '=' all occur. The cast wraps: 7 * 37 = 259 gives the byte 3.
        bytes += static_cast<char>(length * 37);
    }
    // QUJD is already a whole group of four, so a padding sign after it is one too many.
    EXPECT_FALSE(FromBase64("QUJD="));
    // Padding may stand only at the end; here a second group follows a padded one.
    EXPECT_FALSE(FromBase64("QQ==QQ=="));
}
