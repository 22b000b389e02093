#pragma once

// The host's 3D view: a picture segment in the scene database, the built-in model, the
// view objects, and pictures of it through the renderer.
//
//   auto view = std::make_unique<dorv::view::HostView3D>(dorv::view::ViewOptions{800, 600});
//   session.AddView(std::move(view));        // the session's current view
//   Result<void> done = view->Resize(1024, 768); // --size, Host.resize(w, h)
//   done = view->RenderToPng("view.png");       // --png, Host.render("view.png")
//   for (const auto& e : view->Entities())   // Host.entities(): e.name, e.renderId
//
// Picture segment ("/view <n>", key GetPictureKey()):
//   window -1..1, window colour, perspective camera (field follows the size's aspect)
//   "dorvlights"      the host's key light, and in "fill" its fill light; the model sits
//     "fill"          inside, so they light it. They follow the camera (see AimLights), as
//                     a photographer's lights follow the camera round the subject.
//      "model"        "floor" and one segment per solid ("box", "pyramid", "prism"),
//                     one per face below ("box/top"): render id {solid, face}
//                     and one per model file loaded ("file 1", see LoadedModel.h): render
//                     id {model number from 4, mesh}
//      "feature edges" beside the model: its feature edges as polylines, when shown
//   "ViewObjects"     made by the view objects (overlays, notes)

#include "host/hoops/View3DHoops.h"

#include "platform/model/FaceSplit.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/CameraChange.h"
#include "platform/view/Entity.h"
#include "platform/view/LoadedModel.h"
#include "platform/view/ModelState.h"
#include "platform/view/Picking.h"
#include "platform/view/ViewObjectList.h"
#include "platform/view/ViewSegmentManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorv::render {
class SceneRenderer;
}

namespace dorv::view {

struct ViewOptions {
    int width = 800;
    int height = 600;
    bool builtInModel = true;
    bool edges = false; // SetEdges
};

struct LoadOptions {
    bool replace = false; // in place of everything in the model, numbered afresh from 4
    UpAxis up = UpAxis::FromFile;
    model::ImportLimits limits;
    double creaseDegrees = model::kDefaultCreaseDegrees; // faces, see model/FaceSplit.h
    float pointSize = 3;                                 // pixels, for point clouds
};

class HostView3D final : public Dorv::HOOPS::View3DHoops {
public:
    static constexpr int kMaxSide = 8192;

    // A size out of range (see ValidSize) gives the default 800 x 600.
    explicit HostView3D(ViewOptions options = {});
    ~HostView3D() override;
    HostView3D(const HostView3D&) = delete;
    HostView3D& operator=(const HostView3D&) = delete;

    // IView3D, View3DHoops, IViewObjectProvider
    std::string GetViewName() const override { return m_name; }
    std::int64_t GetPictureKey() override { return m_picture; }
    void GetWindowSize(int& width, int& height) override;
    Dorv::HOOPS::View3DAdapterHoops* GetHoopsAdapter() override { return &m_adapter; }
    DorvCore::ViewObjectContainer* GetViewObjects() override { return &m_objects; }

    // Sizes from 1 to kMaxSide pixels a side; an error saying so otherwise.
    static Result<void> ValidSize(int width, int height);
    // ValidSize's error for a bad size, which is then left unchanged.
    // The camera keeps its height of view and follows the new aspect; view objects refresh.
    Result<void> Resize(int width, int height);
    // Builds and refreshes the view objects (see ViewObjectList::Update).
    void Update();
    // Update, then draw the picture segment at the view's size (where the renderer is built).
    Result<render::RgbaImage> Render();
    Result<void> RenderToPng(const std::string& path);
    // Makes the renderer and starts its warm-up at the view's size (SceneRenderer::WarmUp),
    // so that a first Render soon after costs about what later ones do.
    void WarmUpRenderer();

    // Imports file (see model::ImportModel) and adds its meshes to the model, then fits the
    // camera to the whole model; the entities added. An error of one line naming the file, the
    // view unchanged.
    Result<std::vector<Entity>> LoadModel(const std::string& file, const LoadOptions& options);
    // What the last LoadModel left out of the file, one line each naming it ("'car.gltf':
    // refers to '../x.png', outside its folder (refused)").
    const std::vector<std::string>& LoadWarnings() const { return m_loadWarnings; }

    // The camera (Host.camera, --camera, the window's mouse): the picture segment's. Every
    // change refreshes the view objects, so that notes follow at once.
    scenedb::Camera Camera() const;
    // An error (see ApplyCameraChange), the camera unchanged.
    Result<void> SetCamera(const CameraChange& change);
    // Writes a camera that MakeCameraFrame accepts, as it is.
    void PutCamera(const scenedb::Camera& camera);
    // A standard view by name (StandardViews.h), fitted to the model; an error naming the
    // views.
    Result<void> SetStandardView(const std::string& name);
    // Fits the whole model from the camera's direction.
    void Fit();
    // The camera the view started with, or the one the last load fitted; its height of view
    // kept, its width following the view's aspect.
    void Home();
    // The model's feature edges (FeatureEdges.h) over its faces, or not; off at first. They
    // are found when first shown and again after the model changes.
    void SetEdges(bool on);
    bool Edges() const { return m_edges; }

    // What is drawn at pixel (x, y) from the upper left (see PickFace), or none.
    std::optional<PickHit> Pick(float x, float y) const;
    // The extent of everything in the model, or of one entity's faces (empty for none).
    const Bounds& ModelBounds() const { return m_modelBounds; }
    Bounds EntityBounds(const Entity& entity) const;
    // The entity of a render id, or null.
    const Entity* FindEntity(const std::vector<std::uint64_t>& renderId) const;

    const std::vector<Entity>& Entities() const { return m_entities; }
    // The model state beside the scene (see ModelState.h). Restoring it does not touch the
    // scene: the caller puts the segments it names in place.
    ModelState GetModelState() const;
    void RestoreModelState(ModelState state);
    // Whether the view draws the segment again from its own state whenever it refreshes (what
    // view objects draw, the feature edges), and whether it is one of the lights, whose own
    // items and attributes the view aims at the camera: undo leaves those to the view.
    bool DrawsItself(const scenedb::Segment& segment) const;
    bool AimsLights(const scenedb::Segment& segment) const;
    // Draws again what it draws from its own state, after its model state was restored.
    void Refresh();
    // The picture's content was put in place anew (a scene opened): the view finds its own
    // segments in it again. Call after RestoreModelState.
    void PictureReplaced();
    // Null: none. Told of every change of the model state.
    void SetViewObserver(ViewObserver* observer) { m_viewObserver = observer; }
    ViewSegmentManager& Segments() { return m_segments; }
    ViewObjectList& Objects() { return m_objects; }

private:
    void BuildPicture(bool model);
    // Puts the lights where they stand to the camera: the key light above and behind the eye,
    // the fill from the left; again only when the camera has moved since.
    void AimLights();
    // Shows or hides the feature edges' segment, finding the edges first where the model has
    // changed since.
    void ShowEdges();
    void ApplyField();
    void FitCamera();

    std::string m_name;
    std::int64_t m_picture = 0;
    int m_width;
    int m_height;
    double m_fieldHeight = 6.0;
    std::int64_t m_model = 0;
    std::int64_t m_lightSegments[2] = {0, 0}; // of the key light and the fill light
    std::int64_t m_lights[2] = {0, 0};
    std::optional<scenedb::Camera> m_lightsAimed;
    bool m_edges = false;
    std::int64_t m_edgeSegment = 0;
    std::pair<int, std::size_t> m_edgesOf{-1, 0}; // the loads and entities the edges are of
    Bounds m_modelBounds;
    std::optional<scenedb::Camera> m_home;
    std::uint64_t m_nextModel = 4;
    int m_loads = 0;
    std::vector<std::string> m_loadWarnings;
    std::vector<Entity> m_entities;
    std::vector<ModelSource> m_sources;
    ViewObserver* m_viewObserver = nullptr;
    ViewSegmentManager m_segments{m_picture, m_entities};
    ViewAdapter m_adapter{m_segments};
    ViewObjectList m_objects;
    // Shared so that the view is whole without the renderer's definition.
    std::shared_ptr<render::SceneRenderer> m_renderer;
};

} // namespace dorv::view
