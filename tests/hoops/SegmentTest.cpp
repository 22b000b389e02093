/*
 * Drives the segment calls of the HC_ interface and checks their effect through the database
 * object, key status and error count supplied by the fixture. Opening a segment creates whatever
 * is missing on its path and pushes it on a stack, which relative paths and insertions then use.
 * Each successful open needs its own close, while a refused open returns 0 and pushes nothing.
 * Keys tie the tests together: they identify a segment or item until it is deleted, directly or
 * along with its parent.
 */
#include "tests/hoops/DatabaseFixture.h"

using namespace dorv::scenedb;

using SegmentTest = DatabaseTest;

TEST_F(SegmentTest, PathsResolveCaseInsensitivelyAndStackRestores) {
    HC_KEY tmp = HC_Open_Segment("/tmp");
    HC_KEY child = HC_Open_Segment("Extra Layer");
    // "." pushes the current segment a second time, so it needs a close of its own.
    EXPECT_EQ(HC_Open_Segment("."), child);
    HC_Close_Segment();
    EXPECT_EQ(HC_Open_Segment("/TMP/extra layer"), child);
    HC_Close_Segment();
    // ".." pushes the parent on top of the child instead of popping the child. The stack is then
    // tmp, child, tmp, and two closes bring it back to the first tmp.
    EXPECT_EQ(HC_Open_Segment(".."), tmp);
    HC_Close_Segment();
    HC_Close_Segment();
    EXPECT_EQ(db().Current()->GetKey(), tmp);
    HC_Close_Segment();
    EXPECT_EQ(db().Current(), nullptr);
    // Reopening as "extra layer" found the same segment but left the spelling it was created with.
    EXPECT_EQ(db().FindSegment(child)->Name(), "Extra Layer");
    EXPECT_EQ(ErrorCount(), 0u);
}

// Few children are looked through, many are indexed: both find a child by any case, keep the
// drawing order and forget one deleted.
TEST_F(SegmentTest, ChildrenByNameFewOrMany) {
    for (int count : {2, 7, 8, 30}) {
        SCOPED_TRACE(count);
        const std::string parent = "/parent " + std::to_string(count);
        std::vector<HC_KEY> keys;
        for (int i = 0; i < count; ++i) {
            // The first pass creates the parent too, since missing segments on a path are made on
            // the way.
            keys.push_back(HC_Open_Segment((parent + "/Child " + std::to_string(i)).c_str()));
            HC_Close_Segment();
        }
        Segment& segment = *db().FindSegment(keys.front())->Parent();
        for (int i = 0; i < count; ++i) {
            const Segment* child = segment.FindChild("cHILD " + std::to_string(i));
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->GetKey(), keys[std::size_t(i)]);
        }
        EXPECT_EQ(segment.FindChild("child " + std::to_string(count)), nullptr);
        // After follows drawing order, which here is creation order, so the neighbour of child 0
        // is child 1. This needs at least two children, the smallest count tried.
        EXPECT_EQ(segment.After(*segment.FindChild("child 0"))->GetKey(), keys[1]);

        HC_Delete_By_Key(keys.front());
        EXPECT_EQ(segment.FindChild("child 0"), nullptr);
        // A deleted name can be used again, but the new segment takes the last place and the new
        // spelling, not those of the old one.
        HC_Open_Segment((parent + "/CHILD 0").c_str()); // made again, last
        HC_Close_Segment();
        EXPECT_EQ(segment.Subsegments().back()->Name(), "CHILD 0");
        // The front of the drawing is the end of the list: what is drawn last lies on top. The
        // move changes only the order, so the size is still count after one deletion and one
        // creation.
        segment.BringToFront(*segment.FindChild("child 1"));
        EXPECT_EQ(segment.Subsegments().back()->Name(), "Child 1");
        EXPECT_EQ(segment.Subsegments().size(), std::size_t(count));
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SegmentTest, IncludeLibraryAndQuotedNames) {
    HC_KEY textures = HC_Open_Segment("?include library/textures");
    HC_Close_Segment();
    EXPECT_EQ(db().FindSegment(textures)->Parent(), &db().IncludeLibrary());

    // A slash inside quotes belongs to the name, so this makes "b/c" under "a", not three levels.
    // Single and double quotes work alike, and a quote is written inside its own kind by doubling
    // it.
    HC_KEY quoted = HC_Open_Segment("/a/'b/c'");
    HC_Close_Segment();
    EXPECT_EQ(db().FindSegment(quoted)->Name(), "b/c");
    EXPECT_EQ(HC_Open_Segment("/a/\"B/C\""), quoted);
    HC_Close_Segment();
    HC_KEY withQuote = HC_Open_Segment("/a/'it''s'");
    HC_Close_Segment();
    EXPECT_EQ(db().FindSegment(withQuote)->Name(), "it's");
    // The path of a segment reads back to the same segment.
    EXPECT_EQ(HC_Open_Segment(db().FindSegment(withQuote)->Path().c_str()), withQuote);
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SegmentTest, MalformedPathsAreErrors) {
    for (const char* path : {"", "  ", "/a/'open", "/a/'b'c", "?nowhere/x", "/..", "a//b"}) {
        SCOPED_TRACE(path);
        size_t before = ErrorCount();
        // Each malformed path yields key 0 and exactly one error. An empty step, as in "a//b", and
        // a step above the root, as in "/..", count as malformed.
        EXPECT_EQ(HC_Open_Segment(path), 0);
        EXPECT_EQ(ErrorCount(), before + 1);
    }
    EXPECT_EQ(HC_Open_Segment(nullptr), 0);
    EXPECT_TRUE(db().OpenStack().empty());
}

TEST_F(SegmentTest, KeysAreNegativeUniqueAndGoInvalidAfterDeleteAndFlush) {
    HC_KEY seg = HC_Open_Segment("/s");
    HC_KEY light = HC_Insert_Distant_Light(0, 0, 1);
    HC_KEY sub = HC_Open_Segment("sub");
    HC_KEY inner = HC_Insert_Distant_Light(1, 0, 0);
    HC_Close_Segment();
    // Valid keys lie below -1, which leaves 0 free to mean failure.
    EXPECT_LT(seg, -1);
    EXPECT_LT(light, -1);
    EXPECT_NE(seg, light);
    EXPECT_EQ(Status(light), "valid");

    HC_Delete_By_Key(light);
    EXPECT_EQ(Status(light), "invalid");
    // Flushing empties the open segment without deleting it: the subsegment and the light inside
    // that subsegment go, while seg stays valid and can take new items.
    HC_Flush_Contents(".", "everything");
    EXPECT_EQ(Status(sub), "invalid");
    EXPECT_EQ(Status(inner), "invalid");
    EXPECT_EQ(Status(seg), "valid");
    HC_KEY next = HC_Insert_Distant_Light(0, 1, 0);
    // A key is not handed out again after its item is gone, so a stale key can't come to name a
    // newer item.
    EXPECT_NE(next, light);
    EXPECT_NE(next, inner);
    // The close must come before the delete, because deleting an open segment is refused.
    HC_Close_Segment();
    HC_Delete_By_Key(seg);
    EXPECT_EQ(Status(seg), "invalid");
    EXPECT_EQ(Status(next), "invalid");
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SegmentTest, FlushByTypeKeepsTheRest) {
    HC_Open_Segment("/s");
    HC_POINT square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    HC_KEY polygon = HC_Insert_Polygon(4, square);
    HC_KEY light = HC_Insert_Distant_Light(0, 0, 1);
    HC_Set_Visibility("faces");
    // "geometry" covers the light as well as the polygon but not the visibility setting, which
    // still counts as one attribute afterwards.
    HC_Flush_Contents(".", "geometry");
    EXPECT_EQ(Status(polygon), "invalid");
    EXPECT_EQ(Status(light), "invalid");
    EXPECT_EQ(HC_Show_Existence("attributes"), 1);
    HC_Flush_Contents(".", "attributes");
    EXPECT_EQ(HC_Show_Existence("everything"), 0);
    HC_Close_Segment();
}

TEST_F(SegmentTest, ExistenceAndContentsSearch) {
    HC_Open_Segment("/s");
    EXPECT_EQ(HC_Show_Existence("everything"), 0);
    unsigned char pixel[3] = {1, 2, 3};
    HC_KEY first = HC_Insert_Image(0, 0, 0, "rgb", 1, 1, pixel);
    HC_Insert_Distant_Light(0, 0, 1);
    HC_KEY second = HC_Insert_Image(0, 0, 0, "rgb, name=b", 1, 1, pixel);
    HC_Open_Segment("child");
    HC_Close_Segment();
    EXPECT_EQ(HC_Show_Existence("images"), 2);
    // The four are two images, one light and the child segment.
    EXPECT_EQ(HC_Show_Existence("everything"), 4);

    HC_Begin_Contents_Search(".", "images");
    char type[32];
    HC_KEY key = 0;
    ASSERT_EQ(HC_Find_Contents(type, &key), 1);
    EXPECT_STREQ(type, "image");
    EXPECT_EQ(key, first);
    HC_Delete_By_Key(second); // deleted during the search: not returned
    EXPECT_EQ(HC_Find_Contents(type, &key), 0);
    HC_End_Contents_Search();

    HC_Begin_Contents_Search(".", "segments");
    ASSERT_EQ(HC_Find_Contents(type, &key), 1);
    EXPECT_STREQ(type, "segment");
    HC_End_Contents_Search();
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SegmentTest, BadKeysAndUnbalancedCallsReportWithoutEffect) {
    // Ten calls in this test fail, and each must add one error and one printed line: this close,
    // the unknown key, the second delete of the light, opening the stale light, deleting the root,
    // deleting the open segment, ending a search that was not begun, finding without a search, and
    // setting a colour and asking for existence with nothing open.
    HC_Close_Segment();
    EXPECT_EQ(LastErrorFunction(), "HC_Close_Segment");
    HC_Open_Segment_By_Key(-123456789);
    EXPECT_EQ(LastErrorFunction(), "HC_Open_Segment_By_Key");
    HC_KEY seg = HC_Open_Segment("/s");
    HC_KEY light = HC_Insert_Distant_Light(0, 0, 1);
    HC_Close_Segment();
    HC_Delete_By_Key(light);
    HC_Delete_By_Key(light);
    EXPECT_EQ(LastErrorFunction(), "HC_Delete_By_Key");
    // This open fails and pushes nothing, so the single close further down matches the open of seg
    // alone.
    HC_Open_Segment_By_Key(light); // an item, now stale
    HC_Delete_By_Key(db().Root().GetKey());
    HC_Open_Segment_By_Key(seg);
    HC_Delete_By_Key(seg); // open: refused
    EXPECT_EQ(Status(seg), "valid");
    HC_Close_Segment();
    HC_End_Contents_Search();
    EXPECT_EQ(HC_Find_Contents(nullptr, nullptr), 0);
    HC_Set_Color("faces = red"); // nothing open
    EXPECT_EQ(HC_Show_Existence("everything"), 0);
    EXPECT_EQ(ErrorCount(), 10u);
    EXPECT_EQ(printed.size(), 10u);
    EXPECT_EQ(printed.front(), "error in HC_Close_Segment: no segment is open");
    EXPECT_TRUE(db().OpenStack().empty());
}

TEST_F(SegmentTest, IncludesAndBringToFront) {
    HC_KEY lights = HC_Open_Segment("/pic/dorvlights");
    HC_Close_Segment();
    HC_Open_Segment("/pic/a");
    HC_Close_Segment();
    HC_KEY one = HC_Open_Segment("/pic/1");
    HC_KEY include = HC_Include_Segment_By_Key(lights);
    EXPECT_EQ(Status(include), "valid");
    HC_Bring_To_Front(".");
    // Refused, because a segment that includes itself would never finish being walked.
    HC_Include_Segment_By_Key(one); // itself: a cycle
    EXPECT_EQ(LastErrorFunction(), "HC_Include_Segment_By_Key");
    HC_Close_Segment();
    const Segment* pic = db().FindSegment(one)->Parent();
    EXPECT_EQ(pic->Subsegments().back()->GetKey(), one);
    // Deleting the included segment also removes the include that points to it, so no include is
    // left with a dead target.
    HC_Delete_By_Key(lights);
    EXPECT_EQ(Status(include), "invalid");
}

TEST_F(SegmentTest, NestingIsBounded) {
    std::string path;
    // One step more than the limit allows. The depth is checked before anything is created, so the
    // failed open leaves no partial chain.
    for (int i = 0; i < Database::kMaxDepth + 1; ++i)
        path += "/s";
    EXPECT_EQ(HC_Open_Segment(path.c_str()), 0);
    EXPECT_EQ(db().Root().FindChild("s"), nullptr); // nothing made on the way
    // Cutting two characters removes one "/s", which leaves exactly kMaxDepth steps, the deepest
    // path accepted.
    path.resize(path.size() - 2);
    HC_KEY deepest = HC_Open_Segment(path.c_str());
    EXPECT_LT(deepest, 0);
    // The limit also holds for a relative open from the deepest segment. It pushes nothing, so the
    // next close pops the deepest one.
    EXPECT_EQ(HC_Open_Segment("s"), 0);
    HC_Close_Segment();
    // Deleting the topmost segment takes the whole chain below it along.
    HC_Delete_By_Key(db().Root().FindChild("s")->GetKey());
    EXPECT_EQ(Status(deepest), "invalid");
    EXPECT_EQ(ErrorCount(), 2u);
}
