/*
 * Builds and keeps one view's picture segment, loads model files into it and keeps lights, edges
 * and view objects in step with it. The constructor settles the size, builds the segment tree and
 * then adds edges and view objects. Loading imports and builds the new segment before it touches
 * the view's own lists, then fits the camera. Changes end in Update, which aims the lights, shows
 * the edges and refreshes the view objects in that order. The scene is reached through stored
 * keys, which are checked before use where the segment may be gone.
 */
#include "platform/view/HostView3D.h"

#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/model/Importer.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/BuiltInModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace dorv::view {

namespace {

// Only ever counts up, so a later view does not reuse the name or segment path of one already
// destroyed.
int g_views = 0;
// The two lights stand nearly at right angles, so no face can look straight at both: with cosine
// shading the most they give together is about 0.86, not 1.1.
constexpr double kKeyLight = 0.8;
constexpr double kFillLight = 0.3;

} // namespace

HostView3D::HostView3D(ViewOptions options)
    : m_name("View " + std::to_string(++g_views)), m_width(options.width),
      m_height(options.height) {
    // One bad side resets both: 0 x 400 becomes 800 x 600. This comes before BuildPicture, which
    // divides by the height.
    if (!ValidSize(m_width, m_height)) {
        m_width = 800;
        m_height = 600;
    }
    BuildPicture(options.builtInModel);
    SetEdges(options.edges);
    // The host's own view objects: the "TextNote" note holder.
    m_objects.AddViewObject(textnote::TextNoteHolder::kName, new textnote::TextNoteHolder(*this));
}

HostView3D::~HostView3D() {
    // Objects clear their segments through this view, so they go while it is whole.
    m_objects.Clear();
    // The segment may already have been deleted from the database by other code.
    if (scenedb::Database::Instance().IsValid(m_picture))
        HC_Delete_By_Key(m_picture);
}

// Each open nests in the segment opened before it, and the settings go to the innermost open one.
// The model is opened while both light segments are open, which puts it below them and so under
// their light.
void HostView3D::BuildPicture(bool model) {
    m_picture = HC_Open_Segment(("/view " + std::to_string(g_views)).c_str());
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Window_Pattern("solid");
    HC_Set_Color_By_Value("windows", "RGB", 0.86, 0.89, 0.93);
    HC_Set_Camera_Projection("perspective");
    // Looking at the origin, so that what view objects place at (0, 0, 0) lands in the middle.
    HC_Set_Camera_Position(kFirstEye[0], kFirstEye[1], kFirstEye[2]);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Heuristics("hidden surfaces");
    // A key light and a weaker fill, each in a segment of its own for its strength: together
    // they light no face past nine tenths of its colour, so that shading shows everywhere.
    m_lightSegments[0] = HC_Open_Segment("dorvlights");
    HC_Set_Color_By_Value("lights", "RGB", kKeyLight, kKeyLight, kKeyLight);
    m_lightSegments[1] = HC_Open_Segment("fill");
    HC_Set_Color_By_Value("lights", "RGB", kFillLight, kFillLight, kFillLight);
    m_model = HC_Open_Segment("model");
    if (model) {
        m_entities = BuildModel();
        m_modelBounds = BuiltInBounds();
    }
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    // Follows the last close because ApplyField opens the picture by its key. The home camera is
    // taken after it, so that it includes the field.
    ApplyField();
    m_home = Camera();
    AimLights();
}

void HostView3D::ApplyField() {
    if (!scenedb::Database::Instance().IsValid(m_picture))
        return;
    HC_Open_Segment_By_Key(m_picture);
    // The width follows from the height: 6 high at 800 x 600 gives 8 wide.
    HC_Set_Camera_Field(m_fieldHeight * m_width / m_height, m_fieldHeight);
    HC_Close_Segment();
}

Result<std::vector<Entity>> HostView3D::LoadModel(const std::string& file,
                                                  const LoadOptions& options) {
    // Cleared before the import, so a failed load does not leave the warnings of an earlier one.
    m_loadWarnings.clear();
    model::ModelData data = TRY(model::ImportModel(file, options.limits, options.creaseDegrees));
    if (!scenedb::Database::Instance().IsValid(m_model))
        return Error("'" + file + "': the view has no model segment");
    const std::vector<Entity> none;
    const std::vector<Entity>& taken = options.replace ? none : m_entities;
    // Replacing starts again at 4 and leaves 5 for the next load; adding goes on from the last
    // number.
    const std::uint64_t number = options.replace ? 4 : m_nextModel;
    BuildOptions build;
    build.number = number;
    // Counted even if the build then fails, so its number is not used for a second segment.
    build.load = ++m_loads;
    build.zUp = ZUp(file, data.up, options.up);
    build.pointSize = options.pointSize;
    const std::string baseName = std::filesystem::path(file).filename().string();
    // The new file is built first, in a segment named by a number no earlier load had, so
    // that a failure leaves the model as it was.
    HC_Open_Segment_By_Key(m_model);
    Result<BuiltModel> built = BuildLoadedModel(data, baseName, build, taken);
    HC_Close_Segment();
    if (!built)
        return std::move(built).GetError().Within("'" + file + "'");
    const HC_KEY segment = built->segment;
    const std::vector<Entity>& added = built->entities;
    // The observer gets the entities, bounds and sources from before the load. The load count is
    // already raised, and the new segment is already in the scene.
    if (m_viewObserver)
        m_viewObserver->ModelChanging(GetModelState());
    ModelSource source;
    // Stored as an absolute path, so that it still names the file after the working directory
    // changes.
    source.file = std::filesystem::absolute(file).lexically_normal().string();
    source.up = options.up;
    source.number = number;
    source.load = m_loads;
    source.segment = segment;
    source.creaseDegrees = options.creaseDegrees;
    source.pointSize = options.pointSize;
    FileStamp(file, source.size, source.modified);
    if (options.replace) {
        // Keys are gathered first because deleting a segment while walking its parent's children
        // would change the list being walked. The segment just built is passed over.
        std::vector<HC_KEY> old;
        if (const scenedb::Segment* model = scenedb::Database::Instance().FindSegment(m_model))
            for (const auto& child : model->Subsegments())
                if (child->GetKey() != segment)
                    old.push_back(child->GetKey());
        for (HC_KEY key : old)
            HC_Delete_By_Key(key);
        m_entities.clear();
        m_modelBounds = Bounds{};
        m_sources.clear();
    }
    m_sources.push_back(source);
    m_nextModel = number + 1;
    m_modelBounds.Add(built->bounds);
    m_entities.insert(m_entities.end(), added.begin(), added.end());
    for (const std::string& warning : data.warnings)
        m_loadWarnings.push_back("'" + file + "': " + warning);
    FitCamera();
    Update();
    // Moved only now, since added refers to this same vector.
    return std::move(built->entities);
}

// The lists are copied, so the state stays as it was when the view changes later.
ModelState HostView3D::GetModelState() const {
    return {m_model, m_entities, m_modelBounds, m_nextModel, m_loads, m_sources, m_home, m_edges};
}

void HostView3D::RestoreModelState(ModelState state) {
    m_model = state.modelSegment;
    m_entities = std::move(state.entities);
    m_modelBounds = state.bounds;
    m_nextModel = state.nextModel;
    m_loads = state.loads;
    m_sources = std::move(state.sources);
    m_home = state.home;
    m_edges = state.edges;
}

// Climbs from the segment towards the root, so anything below a matching segment counts as well.
// For "/view 1/ViewObjects/x" the climb stops at "ViewObjects" with true; for a face of the model
// it stops at "dorvlights" with false. The picture itself gives false.
bool HostView3D::DrawsItself(const scenedb::Segment& segment) const {
    for (const scenedb::Segment* s = &segment; s && s->Parent(); s = s->Parent()) {
        // The model's feature edges, found from the model whenever they are shown.
        if (s->Parent()->GetKey() == m_lightSegments[1] &&
            scenedb::LowerCase(s->Name()) == "feature edges")
            return true;
        // What view objects draw, under "ViewObjects" and in "1" of on-back pictures.
        if (s->Parent()->GetKey() == m_picture)
            return scenedb::LowerCase(s->Name()) == "viewobjects" || s->Name() == "1";
    }
    return false;
}

bool HostView3D::AimsLights(const scenedb::Segment& segment) const {
    return segment.GetKey() == m_lightSegments[0] || segment.GetKey() == m_lightSegments[1];
}

void HostView3D::Refresh() {
    ShowEdges();
    Update();
}

// The stored keys belong to the old content, so the segments are looked up again by name; one that
// is not found gets key 0. Forgetting the aimed camera keeps AimLights from returning early
// because the camera looks the same.
void HostView3D::PictureReplaced() {
    const scenedb::Segment* picture = scenedb::Database::Instance().FindSegment(m_picture);
    const scenedb::Segment* key = picture ? picture->FindChild("dorvlights") : nullptr;
    const scenedb::Segment* fill = key ? key->FindChild("fill") : nullptr;
    const scenedb::Segment* lights[2] = {key, fill};
    for (int i = 0; i < 2; ++i) {
        m_lightSegments[i] = lights[i] ? lights[i]->GetKey() : 0;
        m_lights[i] = 0;
        // The light found here is remembered so that AimLights replaces it instead of adding
        // another beside it.
        if (lights[i])
            for (const scenedb::Item& item : lights[i]->items)
                if (std::holds_alternative<scenedb::DistantLight>(item.geometry))
                    m_lights[i] = item.key;
    }
    // The lights are aimed again and the edges found again, as after any change.
    m_lightsAimed.reset();
    m_edgeSegment = 0;
    Refresh();
}

// Both values are written only once both queries have succeeded, so on failure the caller's values
// stay as they were.
bool FileStamp(const std::string& file, std::uint64_t& size, std::int64_t& modified) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    if (error)
        return false;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return false;
    size = bytes;
    // Nanoseconds since the file clock's own epoch, which need not be that of the system clock;
    // meant for comparing stamps, not for showing a date.
    modified =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return true;
}

void HostView3D::GetWindowSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

// The lower limit of 1 also keeps every division by the height valid. 8192 passes, 8193 does not.
Result<void> HostView3D::ValidSize(int width, int height) {
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide)
        return {};
    return Error("view size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is out of range (1 to " + std::to_string(kMaxSide) + " pixels a side)");
}

Result<void> HostView3D::Resize(int width, int height) {
    TRY(ValidSize(width, height));
    m_width = width;
    // The height is read from the picture because the camera there can be changed without
    // PutCamera. A view zoomed to a height of 3 and resized to 1024 x 768 gets a field of 4 x 3.
    m_height = height;
    // The height of view stays as it is now (after a zoom too); the width follows the aspect.
    if (const scenedb::Segment* picture = scenedb::Database::Instance().FindSegment(m_picture))
        if (const auto& camera = picture->attributes.camera; camera && camera->fieldHeight > 0)
            m_fieldHeight = camera->fieldHeight;
    ApplyField();
    Update();
    return {};
}

// View objects come last, so they refresh against lights and edges that already fit the current
// camera and model.
void HostView3D::Update() {
    AimLights();
    ShowEdges();
    m_objects.Update();
}

} // namespace dorv::view
