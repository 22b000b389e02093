// The user's model files in the view: entities with names and render ids, face colours,
// axes, the fitted camera, replacing, and failures that leave the view as it was.
#include "host/core/RenderId.h"
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/Metafile.h"
#include "platform/view/HostView3D.h"
#include "tests/model/ModelFiles.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

using namespace dorv;

namespace {

// A fixture with a folder of its own for the model files that the tests write. The folder is made
// after the scene's set-up and removed after its tear-down.
class ModelView : public test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        m_folder = test::TestFolder("view");
    }
    void TearDown() override {
        SceneFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    // A refused load is recorded as a test failure without ending the test, and the caller gets an
    // empty list. Tests that expect a refusal call LoadModel themselves.
    std::vector<view::Entity> Load(view::HostView3D& view, const std::filesystem::path& file,
                                   view::LoadOptions options = {}) {
        Result<std::vector<view::Entity>> added = view.LoadModel(file.string(), options);
        EXPECT_TRUE(test::Succeeded(added));
        return added ? std::move(added).Value() : std::vector<view::Entity>();
    }

    std::filesystem::path m_folder;
};

// Null unless the segment still exists and holds exactly one item, a shell; a result that isn't
// null therefore also proves that the entity was built as a single shell. The pointer leads into
// the database, which keeps ownership.
const scenedb::Shell* ShellOf(const view::Entity& entity) {
    const scenedb::Segment* segment = scenedb::Database::Instance().FindSegment(entity.segment);
    if (!segment || segment->items.size() != 1)
        return nullptr;
    return std::get_if<scenedb::Shell>(&segment->items.front().geometry);
}

// The face colour the entity's segment has or inherits from its mesh.
scenedb::Rgb FaceColor(const view::Entity& entity) {
    // The walk starts at the entity's own segment and goes up through the parents, so the nearest
    // diffuse face colour wins over one set further out.
    for (const scenedb::Segment* segment =
             scenedb::Database::Instance().FindSegment(entity.segment);
         segment; segment = segment->Parent())
        if (auto faces = segment->attributes.color.find("faces");
            faces != segment->attributes.color.end() && faces->second.count("diffuse"))
            return faces->second.at("diffuse").rgb;
    // No colour was found up to the root. -1 is no colour component, so a comparison with a real
    // colour fails.
    return {-1, -1, -1};
}

std::vector<std::string> Names(const std::vector<view::Entity>& entities) {
    std::vector<std::string> names;
    for (const view::Entity& entity : entities)
        names.push_back(entity.name);
    return names;
}

using Ids = std::vector<std::vector<std::uint64_t>>;
// An id here has two parts: a number shared by the entities of one loaded file, then the entity's
// place in that file, counted from 1.
Ids RenderIds(const std::vector<view::Entity>& entities) {
    Ids ids;
    for (const view::Entity& entity : entities)
        ids.push_back(entity.renderId);
    return ids;
}

TEST_F(ModelView, ObjGroupsBecomeEntitiesBesideTheBuiltInModel) {
    view::HostView3D view;
    const std::size_t builtIn = view.Entities().size();
    const auto added = Load(view, test::WriteTwoGroupObj(m_folder));
    EXPECT_EQ(Names(added),
              (std::vector<std::string>{"two.obj/left/face 1", "two.obj/right/face 1"}));
    // The first file loaded gets number 4, with or without the built-in model in the view; its
    // left and right groups are 1 and 2.
    EXPECT_EQ(RenderIds(added), (Ids{{4, 1}, {4, 2}}));
    ASSERT_EQ(view.Entities().size(), builtIn + 2);
    EXPECT_EQ(view.Entities().back().name, "two.obj/right/face 1");
    // One shell each, its corners shared, in the material's colour.
    const scenedb::Shell* left = ShellOf(added[0]);
    // FAIL returns from the test, so the lines below never read through a null pointer.
    if (!left)
        FAIL() << "no shell";
    EXPECT_EQ(left->points.size(), 4u);
    // A face is stored as its corner count and then that many point indices. Here 3, 0, 1, 2 and
    // 3, 0, 2, 3 are two triangles sharing corners 0 and 2, which is why 4 points are enough
    // instead of 6.
    EXPECT_EQ(left->faces, (std::vector<int>{3, 0, 1, 2, 3, 0, 2, 3}));
    EXPECT_FLOAT_EQ(FaceColor(added[0]).r, 1);
    EXPECT_FLOAT_EQ(FaceColor(added[1]).b, 1);

    // The next file numbers on; names stay unique within the view.
    const auto again = Load(view, m_folder / "two.obj");
    EXPECT_EQ(RenderIds(again), (Ids{{5, 1}, {5, 2}}));
    // The number that makes a name unique goes on the group, not on the face at the end: "left"
    // becomes "left #2".
    EXPECT_EQ(Names(again),
              (std::vector<std::string>{"two.obj/left #2/face 1", "two.obj/right #2/face 1"}));
}

TEST_F(ModelView, TheSegmentManagerOpensALoadedMeshAsABuiltInFace) {
    view::HostView3D view;
    const auto added = Load(view, test::WriteTwoGroupObj(m_folder));
    // The id of the second group, "right", whose entity is added[1] below.
    std::vector<std::uint64_t> parts{4, 2};
    auto origin = DorvCore::RenderId::OriginModel;
    DorvCore::RenderId id(parts, origin);
    auto& manager = view.Segments();
    // The picture is opened before the face and closed after it; the colour goes to whatever
    // segment is open in between, here the face.
    manager.OpenPicture();
    ASSERT_TRUE(manager.OpenSegment(id));
    HC_Set_Color("faces = (specular=white, diffuse=wood)");
    manager.CloseAllOpenSegments();
    manager.ClosePicture();
    const scenedb::Segment* segment = scenedb::Database::Instance().FindSegment(added[1].segment);
    // Looked up by the entity's own key, which proves that the render id led to the same segment.
    // "wood" is no colour name, so it is kept as the diffuse texture.
    EXPECT_EQ(segment->attributes.color.at("faces").at("diffuse").texture, "wood");
}

TEST_F(ModelView, GltfNodePathsNameTheMeshesAndANodesSecondMeshIsNumbered) {
    view::HostView3D view(view::ViewOptions{800, 600, false});
    const auto added = Load(view, test::WriteGltf(m_folder));
    EXPECT_EQ(Names(added),
              (std::vector<std::string>{"car.gltf/body/face 1", "car.gltf/wheel/front left/face 1",
                                        "car.gltf/wheel/front left #2/face 1"}));
    EXPECT_EQ(RenderIds(added), (Ids{{4, 1}, {4, 2}, {4, 3}}));
    EXPECT_FLOAT_EQ(FaceColor(added[0]).g, 1);
    EXPECT_FLOAT_EQ(FaceColor(added[2]).b, 1);
    // The third view option is false, so the view starts without the built-in model and the three
    // loaded faces are its whole content.
    EXPECT_EQ(view.Entities().size(), 3u);
}

// Highest y of the shell's points.
float Top(const view::Entity& entity) {
    // Without a shell the result stays at -1e9, which matches no expected height, so the check
    // fails instead of crashing.
    float top = -1e9f;
    if (const scenedb::Shell* shell = ShellOf(entity))
        for (const scenedb::Point& p : shell->points)
            top = std::max(top, p.y);
    return top;
}

// The solid reaches 2 along the file's z and 1 along its y. In the scene y is up, so a top of 2
// means that the file's z was turned upright and a top of 1 that the axes were left alone.
TEST_F(ModelView, StlStandsOnItsZAxisUnlessToldOtherwise) {
    struct Case {
        view::UpAxis up;
        float top;
    } cases[] = {{view::UpAxis::FromFile, 2}, {view::UpAxis::Z, 2}, {view::UpAxis::Y, 1}};
    // An ASCII STL's solid has a name of its own; a binary one's mesh is the file.
    const std::pair<std::filesystem::path, std::string> files[] = {
        {test::WriteAsciiStl(m_folder), "tetra.stl/tetra/face 1"},
        {test::WriteBinaryStl(m_folder), "tetra-binary.stl/face 1"}};
    for (const auto& [file, name] : files)
        for (const Case& c : cases) {
            // A new view for each load: in a shared one the second load of the same file would get
            // a "#2" in its name.
            view::HostView3D view(view::ViewOptions{800, 600, false});
            view::LoadOptions options;
            options.up = c.up;
            options.creaseDegrees = 180; // one face
            const auto added = Load(view, file, options);
            // Ends the test unless there is exactly one entity, since the next lines index the
            // list.
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0].name, name);
            EXPECT_FLOAT_EQ(Top(added[0]), c.top) << file << " " << int(c.up);
        }
    // A y-up format keeps its y up, unless told otherwise.
    view::HostView3D view(view::ViewOptions{800, 600, false});
    const auto obj = Load(view, test::WriteTwoGroupObj(m_folder));
    EXPECT_FLOAT_EQ(Top(obj[0]), 1);
    view::LoadOptions z;
    // With z taken as up, the height comes from the file's z, where the highest point of this
    // group is at 0; read as y-up the same group reached 1.
    z.up = view::UpAxis::Z;
    z.replace = true;
    EXPECT_FLOAT_EQ(Top(Load(view, m_folder / "two.obj", z)[0]), 0);
}

// The override comes first, then the axis the file declares, then the habit of its format, found
// from the extension. So a.stl is z-up by itself, y-up if it declares Y, and a.fbx declaring Z is
// y-up again under an override of Y. Capitals in the extension make no difference, and a name
// without one counts as y-up.
TEST(ModelAxes, TheFormatsConventionWhatTheFileDeclaresOrTheOverride) {
    using model::DeclaredUp;
    using view::UpAxis;
    struct Case {
        const char* file;
        DeclaredUp declared;
        UpAxis override;
        bool zUp;
    } cases[] = {
        {"a.stl", DeclaredUp::None, UpAxis::FromFile, true},
        {"a.PLY", DeclaredUp::None, UpAxis::FromFile, true},
        {"a.3mf", DeclaredUp::None, UpAxis::FromFile, true},
        {"a.glb", DeclaredUp::None, UpAxis::FromFile, false},
        {"a.obj", DeclaredUp::None, UpAxis::FromFile, false},
        {"noextension", DeclaredUp::None, UpAxis::FromFile, false},
        {"a.fbx", DeclaredUp::Z, UpAxis::FromFile, true},
        {"a.stl", DeclaredUp::Y, UpAxis::FromFile, false},
        {"a.fbx", DeclaredUp::Z, UpAxis::Y, false},
        {"a.obj", DeclaredUp::None, UpAxis::Z, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view::ZUp(c.file, c.declared, c.override), c.zUp) << c.file;
}

// Every corner of the model's points projects inside the window, and the model fills a fair
// part of it.
void ExpectFitted(view::HostView3D& view, const std::vector<view::Entity>& entities) {
    // The bounds start inside out, beyond any expected coordinate, so the first point sets both.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    // "." below means the open segment, so the picture has to be open for its camera and window to
    // be used in the projection.
    HC_Open_Segment_By_Key(view.GetPictureKey());
    for (const view::Entity& entity : entities) {
        const scenedb::Shell* shell = ShellOf(entity);
        ASSERT_NE(shell, nullptr);
        for (const scenedb::Point& p : shell->points) {
            HC_POINT world{p.x, p.y, p.z}, local{};
            HC_Compute_Coordinates(".", "world", &world, "local window", &local);
            low[0] = std::min(low[0], local.x), high[0] = std::max(high[0], local.x);
            low[1] = std::min(low[1], local.y), high[1] = std::max(high[1], local.y);
        }
    }
    HC_Close_Segment();
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(low[i], -1.0f);
        EXPECT_LT(high[i], 1.0f);
    }
    // The window runs from -1 to 1, a span of 2, so the model must cover more than 60 percent of
    // it. The larger extent is taken because a long shape can fill one direction and stay small in
    // the other.
    EXPECT_GT(std::max(high[0] - low[0], high[1] - low[1]), 1.2f) << "too small in the view";
}

TEST_F(ModelView, TheCameraFitsWhatWasLoaded) {
    // Far from the origin and much larger than the built-in model.
    std::string obj;
    // Bit 0 of i picks x (100 or 140) and bit 1 picks y (0 or 50): the points are (100, 0), (140,
    // 0), (100, 50) and (140, 50). The face lists them as 1 2 4 3 to go round the rectangle; 1 2 3
    // 4 would cross itself.
    for (int i = 0; i < 4; ++i)
        obj += "v " + std::to_string(100 + 40 * (i & 1)) + " " + std::to_string(50 * (i >> 1)) +
               " -300\n";
    test::WriteText(m_folder / "far.obj", obj + "f 1 2 4 3\n");
    // One window wider than it is high and one much higher than wide, so a fit that looks at a
    // single direction would fail in one of them.
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{300, 900}}) {
        view::HostView3D view(view::ViewOptions{width, height, false});
        ExpectFitted(view, Load(view, m_folder / "far.obj"));
    }
    view::HostView3D view(view::ViewOptions{800, 600, false});
    ExpectFitted(view, Load(view, test::WriteGltf(m_folder)));
}

TEST_F(ModelView, AReplaceTakesTheWholeModelsPlaceAndNumbersAfresh) {
    view::HostView3D view;
    Load(view, test::WriteTwoGroupObj(m_folder));
    view::LoadOptions replace;
    replace.replace = true;
    const auto added = Load(view, test::WriteGltf(m_folder), replace);
    // Numbering starts again at 4, not at 5 as it does when a second file is added.
    EXPECT_EQ(RenderIds(added), (Ids{{4, 1}, {4, 2}, {4, 3}}));
    EXPECT_EQ(Names(view.Entities()), Names(added));
    // Three steps up from a face, past its mesh and its file, is the segment that holds the loaded
    // files side by side.
    const scenedb::Segment* model =
        scenedb::Database::Instance().FindSegment(scenedb::Database::Instance()
                                                      .FindSegment(added[0].segment)
                                                      ->Parent()
                                                      ->Parent()
                                                      ->Parent()
                                                      ->GetKey());
    EXPECT_EQ(model->Subsegments().size(), 1u) << "the built-in model and the OBJ are gone";
}

TEST_F(ModelView, AFailedLoadLeavesTheViewAsItWas) {
    view::HostView3D view;
    Load(view, test::WriteTwoGroupObj(m_folder));
    const std::string before = scenedb::DumpScene(scenedb::Database::Instance());
    const auto entities = Names(view.Entities());
    // One point and nothing that uses it, so there is nothing to build.
    test::WriteText(m_folder / "bad.obj", "v 0 0 0\n");
    // With replace set, the old entities must survive the refusal too.
    for (bool replace : {false, true}) {
        view::LoadOptions options;
        options.replace = replace;
        const Result<std::vector<view::Entity>> refused =
            view.LoadModel((m_folder / "bad.obj").string(), options);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.GetError().Reason().find("bad.obj"), std::string::npos)
            << refused.GetError().Reason();
        EXPECT_EQ(Names(view.Entities()), entities);
        EXPECT_EQ(scenedb::DumpScene(scenedb::Database::Instance()), before);
    }
    // The next file still numbers on from the last one loaded.
    EXPECT_EQ(RenderIds(Load(view, m_folder / "two.obj")), (Ids{{5, 1}, {5, 2}}));
}

// A model that gives no entity (a mesh without parts) is refused, and its segment goes.
TEST_F(ModelView, AModelWithNothingToBuildLeavesNoSegment) {
    view::HostView3D view;
    const std::string before = scenedb::DumpScene(scenedb::Database::Instance());
    model::ModelData model;
    // One mesh with nothing in it, which is a different case from a model with no mesh at all.
    model.meshes.resize(1);
    // The builder is called directly, without a file or LoadModel, so the test itself opens the
    // picture for it to build in and closes it again before comparing the scenes.
    HC_Open_Segment_By_Key(view.GetPictureKey());
    const Result<view::BuiltModel> built = view::BuildLoadedModel(model, "empty.obj", {}, {});
    HC_Close_Segment();
    ASSERT_FALSE(built);
    EXPECT_EQ(built.GetError().Reason(), "the file holds no triangles, lines or points");
    EXPECT_EQ(scenedb::DumpScene(scenedb::Database::Instance()), before);
}

} // namespace
