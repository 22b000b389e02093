// The view's camera, picking and extents.
#include "host/hoops/HC.h"
#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/view/HostView3D.h"
#include "platform/view/StandardViews.h"

#include <cmath>

namespace dorv::view {

namespace {

// The direction from the target to the eye, and the up vector, of a camera.
void DirectionOf(const scenedb::Camera& camera, float back[3], float up[3]) {
    // The eye must not be at its target, as the length is divided by below.
    back[0] = camera.position.x - camera.target.x;
    back[1] = camera.position.y - camera.target.y;
    back[2] = camera.position.z - camera.target.z;
    const float length = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
    for (int i = 0; i < 3; ++i)
        back[i] /= length;
    // Copied as it stands, neither scaled to unit length nor made square to the view.
    up[0] = camera.up.x, up[1] = camera.up.y, up[2] = camera.up.z;
}

// The field is left out on purpose of the comparison: zooming by field size alone does not move
// the eye, so the lights need no new aim. Coordinates are compared exactly, so the smallest move
// counts.
bool SameCamera(const scenedb::Camera& a, const scenedb::Camera& b) {
    auto same = [](scenedb::Point p, scenedb::Point q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    return same(a.position, b.position) && same(a.target, b.target) && same(a.up, b.up) &&
           a.projection == b.projection;
}

// The lights' directions towards them, in the camera's frame (right, up, towards the eye): as
// the built-in model's first view had them in the world.
constexpr float kLightsToCamera[2][3] = {{0.0375f, 0.5439f, 0.8383f},
                                         {-0.9087f, 0.3747f, -0.1843f}};

} // namespace

void HostView3D::AimLights() {
    const scenedb::Camera camera = Camera();
    scenedb::CameraFrame frame;
    // Returning here leaves m_lightsAimed as it was, so a camera without a usable frame or a
    // missing light segment is tried again at the next Update.
    if ((m_lightsAimed && SameCamera(*m_lightsAimed, camera)) ||
        !scenedb::MakeCameraFrame(camera, frame) ||
        !scenedb::Database::Instance().IsValid(m_lightSegments[0]) ||
        !scenedb::Database::Instance().IsValid(m_lightSegments[1]))
        return;
    for (int i = 0; i < 2; ++i) {
        HC_Open_Segment_By_Key(m_lightSegments[i]);
        const float* d = kLightsToCamera[i];
        // Turns the camera-frame direction into a world one. The third part counts towards the eye
        // while forward points away from it, hence the minus. Looking along +z with y up, the key
        // light gets y 0.5439 and z -0.8383: above, and on the eye's side.
        const double direction[3] = {double(d[0]) * frame.right.x + double(d[1]) * frame.up.x -
                                         double(d[2]) * frame.forward.x,
                                     double(d[0]) * frame.right.y + double(d[1]) * frame.up.y -
                                         double(d[2]) * frame.forward.y,
                                     double(d[0]) * frame.right.z + double(d[1]) * frame.up.z -
                                         double(d[2]) * frame.forward.z};
        // The old light goes first, or each camera move would add one more and brighten the model.
        if (scenedb::Database::Instance().IsValid(m_lights[i]))
            HC_Delete_By_Key(m_lights[i]);
        m_lights[i] = HC_Insert_Distant_Light(direction[0], direction[1], direction[2]);
        HC_Close_Segment();
    }
    m_lightsAimed = camera;
}

// Without a picture, or a camera set on it, this gives a default-constructed camera.
scenedb::Camera HostView3D::Camera() const {
    if (const scenedb::Segment* picture = scenedb::Database::Instance().FindSegment(m_picture))
        if (picture->attributes.camera)
            return *picture->attributes.camera;
    return scenedb::Camera{};
}

// SetCamera, the fits and Home all write through here, so lights, edges, view objects and observer
// follow each of them. The field is written as given; matching it to the view's aspect is up to
// the caller.
void HostView3D::PutCamera(const scenedb::Camera& camera) {
    if (!scenedb::Database::Instance().IsValid(m_picture))
        return;
    HC_Open_Segment_By_Key(m_picture);
    HC_Set_Camera_Projection(camera.projection.c_str());
    HC_Set_Camera_Position(camera.position.x, camera.position.y, camera.position.z);
    HC_Set_Camera_Target(camera.target.x, camera.target.y, camera.target.z);
    HC_Set_Camera_Up_Vector(camera.up.x, camera.up.y, camera.up.z);
    HC_Set_Camera_Field(camera.fieldWidth, camera.fieldHeight);
    HC_Close_Segment();
    // Kept in step so that a later ApplyField does not bring back an older height.
    m_fieldHeight = camera.fieldHeight;
    Update();
    // Told last, with the camera read back from the picture, when the view has already been
    // updated.
    if (m_viewObserver)
        m_viewObserver->CameraChanged(Camera());
}

Result<void> HostView3D::SetCamera(const CameraChange& change) {
    // A refused change returns before PutCamera runs. The cast keeps the aspect from being an
    // integer division, which would make 800 / 600 come out as 1.
    PutCamera(TRY(ApplyCameraChange(Camera(), change, double(m_width) / m_height)));
    return {};
}

Result<void> HostView3D::SetStandardView(const std::string& name) {
    const StandardView* view = FindStandardView(name);
    if (!view)
        return Error("no view \"" + name + "\" (" + StandardViewNames() + ")");
    // The namespace is spelled out because the member FitCamera hides the free function of that
    // name.
    PutCamera(
        view::FitCamera(Camera(), m_modelBounds, view->back, view->up, double(m_width) / m_height));
    return {};
}

// Keeps the present direction and leaves the home camera alone, unlike the member FitCamera.
void HostView3D::Fit() {
    const scenedb::Camera camera = Camera();
    float back[3], up[3];
    DirectionOf(camera, back, up);
    PutCamera(view::FitCamera(camera, m_modelBounds, back, up, double(m_width) / m_height));
}

// Goes back to the first view's direction whatever the camera was, and makes the result the new
// home. The eye offset is about 11.155 long, so back is roughly (0.466, 0.363, -0.807).
void HostView3D::FitCamera() {
    float back[3], up[3] = {0, 1, 0};
    const double length = std::sqrt(kFirstEye[0] * kFirstEye[0] + kFirstEye[1] * kFirstEye[1] +
                                    kFirstEye[2] * kFirstEye[2]);
    for (int i = 0; i < 3; ++i)
        back[i] = float(kFirstEye[i] / length);
    PutCamera(view::FitCamera(Camera(), m_modelBounds, back, up, double(m_width) / m_height));
    m_home = Camera();
}

void HostView3D::Home() {
    if (!m_home)
        return;
    scenedb::Camera camera = *m_home;
    // The view may have been resized since home was stored: a height of 6 in a 1000 x 500 view now
    // needs a width of 12.
    camera.fieldWidth = float(double(camera.fieldHeight) * m_width / m_height);
    PutCamera(camera);
}

std::optional<PickHit> HostView3D::Pick(float x, float y) const {
    const scenedb::Segment* model = scenedb::Database::Instance().FindSegment(m_model);
    PickHit hit;
    if (!model || !PickFace(Camera(), *model, m_entities, x, y, m_width, m_height, hit))
        return std::nullopt;
    return hit;
}

// Walks the entity's segment and all segments below it. An entity whose segment is gone gives
// empty bounds.
Bounds HostView3D::EntityBounds(const Entity& entity) const {
    Bounds bounds;
    const std::function<void(const scenedb::Segment&)> add = [&](const scenedb::Segment& segment) {
        ForEachFace(segment, [&bounds](const std::vector<scenedb::Point>& points) {
            for (const scenedb::Point& p : points)
                bounds.Add(p.x, p.y, p.z);
        });
        for (const auto& child : segment.Subsegments())
            add(*child);
    };
    if (const scenedb::Segment* segment = scenedb::Database::Instance().FindSegment(entity.segment))
        add(*segment);
    return bounds;
}

// The pointer leads into m_entities, so it must not be kept across a LoadModel or
// RestoreModelState.
const Entity* HostView3D::FindEntity(const std::vector<std::uint64_t>& renderId) const {
    for (const Entity& entity : m_entities)
        if (entity.renderId == renderId)
            return &entity;
    return nullptr;
}

} // namespace dorv::view
