// Deleting and flushing segments: what stays in the scene, and that one delete looks only at
// what it removes.
#include "tests/hoops/DatabaseFixture.h"

#include <string>
#include <variant>

namespace {

using dorv::scenedb::Include;
using dorv::scenedb::Segment;

class DeleteTest : public DatabaseTest {
protected:
    // Includes of target in every segment of the list, each a child of /users.
    std::vector<HC_KEY> IncludeIn(HC_KEY target, const std::vector<std::string>& users) {
        std::vector<HC_KEY> includes;
        for (const std::string& name : users) {
            HC_Open_Segment(("/users/" + name).c_str());
            includes.push_back(HC_Include_Segment_By_Key(target));
            HC_Close_Segment();
        }
        return includes;
    }
    static int IncludesIn(const Segment& segment) {
        int n = 0;
        for (const auto& item : segment.items)
            n += std::holds_alternative<Include>(item.geometry);
        for (const auto& child : segment.Subsegments())
            n += IncludesIn(*child);
        return n;
    }
    static HC_KEY Make(const char* path) {
        HC_KEY key = HC_Open_Segment(path);
        HC_Close_Segment();
        return key;
    }
};

TEST_F(DeleteTest, IncludesOfADeletedSegmentAndOfItsSubsegmentsGo) {
    HC_KEY shared = Make("?include library/shared");
    HC_KEY inner = Make("?include library/shared/inner");
    HC_KEY other = Make("?include library/other");
    auto ofShared = IncludeIn(shared, {"a", "b"});
    auto ofInner = IncludeIn(inner, {"c"});
    auto ofOther = IncludeIn(other, {"a", "d"});
    HC_Open_Segment_By_Key(inner);
    HC_KEY innerToOther = HC_Include_Segment_By_Key(other); // goes with the deleted tree
    HC_Close_Segment();

    HC_Delete_By_Key(shared);
    for (HC_KEY key : {ofShared[0], ofShared[1], ofInner[0], innerToOther, inner, shared})
        EXPECT_EQ(Status(key), "invalid") << key;
    for (HC_KEY key : ofOther)
        EXPECT_EQ(Status(key), "valid") << key;
    EXPECT_EQ(IncludesIn(db().Root()), 2);

    // Deleting other later still finds its includes, and only those.
    HC_Delete_By_Key(ofOther[0]);
    HC_Delete_By_Key(other);
    EXPECT_EQ(Status(ofOther[1]), "invalid");
    EXPECT_EQ(IncludesIn(db().Root()), 0);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(DeleteTest, FlushingSubsegmentsRemovesTheirIncludesAndKeepsTheRest) {
    HC_KEY shared = Make("/flushed/shared");
    HC_KEY kept = Make("/kept");
    auto includes = IncludeIn(shared, {"a", "b"});
    HC_Open_Segment("/flushed");
    HC_KEY text = HC_Insert_Distant_Light(0, 0, 1);
    HC_Include_Segment_By_Key(kept);
    for (int i = 0; i < 50; ++i)
        Make(("child " + std::to_string(i)).c_str());
    HC_Close_Segment();

    HC_Flush_Contents("/flushed", "segments");
    const Segment* flushed = db().Root().FindChild("flushed");
    ASSERT_NE(flushed, nullptr);
    EXPECT_TRUE(flushed->Subsegments().empty());
    EXPECT_EQ(flushed->items.size(), 2u); // the light and the include of /kept
    EXPECT_EQ(Status(text), "valid");
    for (HC_KEY key : includes)
        EXPECT_EQ(Status(key), "invalid");
    EXPECT_EQ(IncludesIn(db().Root()), 1);

    // Flushing the geometry then takes the include of /kept with it; /kept stays.
    HC_Flush_Contents("/flushed", "everything");
    EXPECT_TRUE(flushed->items.empty());
    EXPECT_EQ(Status(kept), "valid");
    HC_Delete_By_Key(kept); // no stale include left to find
    EXPECT_EQ(IncludesIn(db().Root()), 0);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(DeleteTest, OneDeleteVisitsWhatItRemovesWhateverTheSceneHolds) {
    HC_KEY shared = 0;
    for (int siblings : {10, 2000}) {
        db().Reset();
        shared = Make("?include library/shared");
        HC_Open_Segment("/siblings");
        for (int i = 0; i < siblings; ++i) {
            HC_Open_Segment(("s" + std::to_string(i)).c_str());
            HC_Include_Segment_By_Key(shared);
            HC_Close_Segment();
        }
        HC_KEY doomed = HC_Open_Segment("doomed");
        Make("inner");
        HC_Close_Segment();
        HC_Close_Segment();
        HC_Delete_By_Key(doomed);
        EXPECT_EQ(db().LastDeleteVisits(), 2u) << siblings << " siblings"; // doomed and inner
    }
    HC_Delete_By_Key(shared);
    EXPECT_EQ(db().LastDeleteVisits(), 1u + 2000u); // the segment and its includes
    EXPECT_EQ(IncludesIn(db().Root()), 0);
}

} // namespace
