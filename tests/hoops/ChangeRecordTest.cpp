/*
 * Checks that a ChangeRecord can take a step on the scene database back and do it again. A test
 * starts recording, makes HC_ calls, stops recording and then usually calls Undo and Redo. Results
 * are compared as text from DumpScene, by the status of keys, or by the size the record reports.
 * The fixture builds a small scene, and a table of named steps is run on it, one step at a time.
 */
#include "tests/hoops/DatabaseFixture.h"

#include "platform/hoops/ChangeRecord.h"
#include "platform/hoops/HCExtra.h"
#include "platform/hoops/Metafile.h"

#include <functional>

using namespace dorv::scenedb;

namespace {

class ChangeRecordTest : public DatabaseTest {
public:
    // A small scene: a model with two faces and items, a library image and an include.
    void SetUp() override {
        // Besides the call by the test framework, the step loop calls SetUp for every step, which
        // also fills the key members again for the scene just built.
        DatabaseTest::SetUp();
        HC_Open_Segment("/scene");
        HC_Set_Color("faces = red");
        HC_Open_Segment("face a");
        first = HC_Insert_Polygon(3, kTriangle);
        // The text sits between two polygons, so after a delete and an undo its place in the order
        // can be checked, not just its presence.
        middle = HC_Insert_Text(0, 0, 0, "middle");
        HC_Insert_Polygon(3, kTriangle);
        HC_Close_Segment();
        face = HC_Open_Segment("face b");
        HC_Insert_Polygon(3, kTriangle);
        HC_Close_Segment();
        HC_Open_Segment("face c");
        // An empty sibling after face b, so that putting face b back also means putting it back
        // before something.
        HC_Close_Segment();
        const unsigned char pixels[6] = {1, 2, 3, 4, 5, 6};
        image = HC_Insert_Image(0, 0, 0, "rgb, name=pic", 2, 1, pixels);
        HC_Define_Texture("wood", "source = pic");
        HC_Close_Segment();
        HC_Open_Segment("/other");
        // An include from outside /scene: deleting face b has to change /other as well, and undo
        // must repair both places.
        HC_Include_Segment_By_Key(face);
        HC_Close_Segment();
    }

    static std::string Scene() { return DumpScene(db()); }

    static constexpr HC_POINT kTriangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    HC_KEY first = 0, middle = 0, face = 0, image = 0;
};

// One row of the table. The change receives the fixture and reads its keys when it runs, because
// SetUp assigns them anew before each step; a key captured while the table is built would be from
// an earlier scene.
struct Step {
    const char* name;
    std::function<void(const ChangeRecordTest&)> change;
};

} // namespace

// Every kind of change goes back exactly, keys and order included, and forward again.
TEST_F(ChangeRecordTest, UndoGivesTheSceneBeforeAndRedoTheSceneAfter) {
    const Step steps[] = {
        {"attributes",
         [](auto&) {
             HC_Open_Segment("/scene/face a");
             HC_Set_Color("faces = (diffuse = wood)");
             HC_Set_Camera_Position(1, 2, 3);
             HC_Set_Window(-1, 0, 0, 1);
             HC_Set_Visibility("no edges");
             HC_Close_Segment();
         }},
        {"items added",
         [](auto&) {
             HC_Open_Segment("/scene/face b");
             HC_Insert_Polygon(3, kTriangle);
             HC_Insert_Text(1, 1, 1, "new");
             HC_Close_Segment();
         }},
        {"item in the middle deleted", [](auto& t) { HC_Delete_By_Key(t.middle); }},
        {"items before and after deleted",
         [](auto& t) {
             // Deletes two neighbours, so undo must put back both, in their old order, in front of
             // the remaining polygon.
             HC_Delete_By_Key(t.first);
             HC_Delete_By_Key(t.middle);
         }},
        {"segment made with content",
         [](auto&) {
             // One open call makes two segments, new and inner, and undo has to remove both.
             HC_Open_Segment("/scene/new/inner");
             HC_Set_Color("faces = blue");
             HC_Insert_Polygon(3, kTriangle);
             HC_Close_Segment();
         }},
        {"segment with an include of it deleted", [](auto& t) { HC_Delete_By_Key(t.face); }},
        {"contents flushed", [](auto&) { HC_Flush_Contents("/scene", "everything"); }},
        {"brought to front", [](auto&) { HC_Bring_To_Front("/scene/face a"); }},
        {"texture defined again",
         [](auto&) {
             HC_Open_Segment("/scene");
             HC_Define_Texture("wood", "source = pic, tiling = repeat");
             HC_Close_Segment();
         }},
        {"image edited", [](auto& t) { HC_Edit_Image_Options(t.image, "size = (0.5, 0.5)"); }},
        {"several of a kind after another",
         [](auto& t) {
             // Mixes order changes, a deletion and an insertion in the same segments. Taken back
             // in the wrong sequence, they would put items or segments in the wrong places.
             HC_Bring_To_Front("/scene/face a");
             HC_Delete_By_Key(t.middle);
             HC_Open_Segment("/scene/face a");
             HC_Insert_Text(0, 0, 0, "after");
             HC_Close_Segment();
             HC_Bring_To_Front("/scene/face b");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SetUp();
        const std::string before = Scene();
        ChangeRecord record;
        // No filter is given, so changes in every segment are recorded.
        db().StartRecording(record, nullptr);
        step.change(*this);
        db().StopRecording();
        const std::string after = Scene();
        // A step that changed nothing would pass all the comparisons below, so it is ruled out
        // first.
        ASSERT_NE(before, after);
        ASSERT_FALSE(record.Empty());
        record.Undo(db());
        EXPECT_EQ(Scene(), before);
        record.Redo(db());
        EXPECT_EQ(Scene(), after);
        // The second undo shows that a redo leaves the record able to go back again.
        record.Undo(db());
        EXPECT_EQ(Scene(), before);
        EXPECT_EQ(ErrorCount(), 0u);
    }
}

TEST_F(ChangeRecordTest, KeysOfWhatComesBackAreTheOldOnes) {
    ChangeRecord record;
    db().StartRecording(record, nullptr);
    HC_Delete_By_Key(face);
    db().StopRecording();
    EXPECT_EQ(Status(face), "invalid");
    record.Undo(db());
    EXPECT_EQ(Status(face), "valid");
    EXPECT_EQ(db().FindSegment(face)->Path(), "/'scene'/'face b'");
    // The include of the segment, deleted with it, is back too.
    ASSERT_EQ(db().Root().FindChild("other")->items.size(), 1u);
    // Redo deletes the same segment once more, so the restored key turns invalid and the include
    // in /other goes too.
    record.Redo(db());
    EXPECT_EQ(Status(face), "invalid");
    EXPECT_TRUE(db().Root().FindChild("other")->items.empty());
}

// What a record holds follows what the step changed, not what the scene holds.
TEST_F(ChangeRecordTest, HoldsWhatTheStepChanged) {
    std::vector<HC_POINT> points(30000, HC_POINT{1, 2, 3});
    std::vector<int> faces;
    // Each triangle is a count of 3 and three point indices. The last one starts at 29997, giving
    // 10000 triangles and a face list of 40000 numbers.
    for (int i = 0; i + 2 < 30000; i += 3)
        faces.insert(faces.end(), {3, i, i + 1, i + 2});
    HC_Open_Segment("/big");
    const HC_KEY shell =
        HC_Insert_Shell(int(points.size()), points.data(), int(faces.size()), faces.data());
    HC_Close_Segment();

    ChangeRecord colour;
    db().StartRecording(colour, nullptr);
    HC_Open_Segment("/big");
    HC_Set_Color("faces = green");
    HC_Close_Segment();
    db().StopRecording();
    // The recoloured segment holds the whole shell, yet the record must stay under 4096 bytes: it
    // may keep the old attributes but not a copy of the geometry.
    EXPECT_LT(colour.Bytes(), 4096u);

    ChangeRecord removal;
    db().StartRecording(removal, nullptr);
    HC_Delete_By_Key(shell);
    db().StopRecording();
    // After the delete the record holds the shell, which undo needs, so its size is at least that
    // of the points.
    EXPECT_GE(removal.Bytes(), points.size() * sizeof(HC_POINT));
    removal.Undo(db());
    EXPECT_LT(removal.Bytes(), 4096u); // the shell is the scene's again

    // Made and deleted within the step: nothing to keep.
    ChangeRecord passing;
    db().StartRecording(passing, nullptr);
    HC_Open_Segment("/scene");
    HC_Delete_By_Key(HC_Insert_Polygon(3, kTriangle));
    const HC_KEY scratch = HC_Open_Segment("scratch");
    HC_Insert_Polygon(3, kTriangle);
    HC_Close_Segment();
    HC_Delete_By_Key(scratch);
    HC_Close_Segment();
    db().StopRecording();
    EXPECT_TRUE(passing.Empty());
}

TEST_F(ChangeRecordTest, FilteredSegmentsAreNotRecorded) {
    ChangeRecord record;
    // The filter returns true for segments to record. Face a is turned down, so its changes happen
    // in the scene but leave the record empty.
    db().StartRecording(record, [](const Segment& s) { return s.Name() != "face a"; });
    HC_Open_Segment("/scene/face a");
    HC_Set_Color("faces = blue");
    HC_Insert_Polygon(3, kTriangle);
    HC_Close_Segment();
    db().StopRecording();
    EXPECT_TRUE(record.Empty());
}
