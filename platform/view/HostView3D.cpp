#include "platform/view/HostView3D.h"

#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/model/Importer.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/BuiltInModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace dorv::view {

namespace {

// Where the camera looks from, relative to its target: the built-in model's view.
constexpr double kEye[3] = {5.2, 4.05, -9.0};
constexpr double kFieldHeight = 6.0;
int g_views = 0;

} // namespace

HostView3D::HostView3D(ViewOptions options)
    : m_name("View " + std::to_string(++g_views)), m_width(options.width),
      m_height(options.height) {
    std::string error;
    if (!ValidSize(m_width, m_height, error)) {
        m_width = 800;
        m_height = 600;
    }
    BuildPicture(options.builtInModel);
    // The host's own view objects: the "TextNote" note holder.
    m_objects.AddViewObject(textnote::TextNoteHolder::kName, new textnote::TextNoteHolder(*this));
}

HostView3D::~HostView3D() {
    // Objects clear their segments through this view, so they go while it is whole.
    m_objects.Clear();
    if (scenedb::Database::Instance().IsValid(m_picture))
        HC_Delete_By_Key(m_picture);
}

void HostView3D::BuildPicture(bool model) {
    m_picture = HC_Open_Segment(("/view " + std::to_string(g_views)).c_str());
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Window_Pattern("solid");
    HC_Set_Color_By_Value("windows", "RGB", 0.86, 0.89, 0.93);
    HC_Set_Camera_Projection("perspective");
    // Looking at the origin, so that what view objects place at (0, 0, 0) lands in the middle.
    HC_Set_Camera_Position(kEye[0], kEye[1], kEye[2]);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Heuristics("hidden surfaces");
    HC_Open_Segment("dorvlights");
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0.4, 1.0, -0.6);
    HC_Insert_Distant_Light(-1.0, 0.3, -0.2);
    m_model = HC_Open_Segment("model");
    if (model) {
        m_entities = BuildModel();
        m_modelBounds = BuiltInBounds();
    }
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    ApplyField();
}

void HostView3D::ApplyField() {
    if (!scenedb::Database::Instance().IsValid(m_picture))
        return;
    HC_Open_Segment_By_Key(m_picture);
    HC_Set_Camera_Field(m_fieldHeight * m_width / m_height, m_fieldHeight);
    HC_Close_Segment();
}

bool HostView3D::LoadModel(const std::string& file, const LoadOptions& options,
                           std::vector<Entity>& added, std::string& error) {
    added.clear();
    m_loadWarnings.clear();
    model::ModelData data;
    if (!model::ImportModel(file, options.limits, data, error))
        return false;
    if (!scenedb::Database::Instance().IsValid(m_model)) {
        error = "'" + file + "': the view has no model segment";
        return false;
    }
    const std::vector<Entity> none;
    const std::vector<Entity>& taken = options.replace ? none : m_entities;
    const std::uint64_t number = options.replace ? 4 : m_nextModel;
    const bool zUp = ZUp(file, data.up, options.up);
    const std::string baseName = std::filesystem::path(file).filename().string();
    Bounds bounds;
    std::string failure;
    // The new file is built first, in a segment named by a number no earlier load had, so
    // that a failure leaves the model as it was.
    HC_Open_Segment_By_Key(m_model);
    HC_KEY segment = 0;
    added =
        BuildLoadedModel(data, baseName, number, ++m_loads, zUp, taken, bounds, segment, failure);
    HC_Close_Segment();
    if (added.empty()) {
        error = "'" + file + "': " + failure;
        return false;
    }
    if (options.replace) {
        std::vector<HC_KEY> old;
        if (const scenedb::Segment* model = scenedb::Database::Instance().FindSegment(m_model))
            for (const auto& child : model->Subsegments())
                if (child->GetKey() != segment)
                    old.push_back(child->GetKey());
        for (HC_KEY key : old)
            HC_Delete_By_Key(key);
        m_entities.clear();
        m_modelBounds = Bounds{};
    }
    m_nextModel = number + 1;
    m_modelBounds.Add(bounds);
    m_entities.insert(m_entities.end(), added.begin(), added.end());
    for (const std::string& warning : data.warnings)
        m_loadWarnings.push_back("'" + file + "': " + warning);
    FitCamera();
    Update();
    return true;
}

void HostView3D::FitCamera() {
    if (m_modelBounds.empty || !scenedb::Database::Instance().IsValid(m_picture))
        return;
    const Bounds& b = m_modelBounds;
    const double center[3] = {(b.low[0] + b.high[0]) / 2.0, (b.low[1] + b.high[1]) / 2.0,
                              (b.low[2] + b.high[2]) / 2.0};
    const double aspect = double(m_width) / m_height;
    // The camera's frame: forward from the eye to the target, right and up across it.
    const double length = std::sqrt(kEye[0] * kEye[0] + kEye[1] * kEye[1] + kEye[2] * kEye[2]);
    const double back[3] = {kEye[0] / length, kEye[1] / length, kEye[2] / length};
    double right[3] = {back[2], 0, -back[0]}; // up (0, 1, 0) x back
    const double rightLength = std::sqrt(right[0] * right[0] + right[2] * right[2]);
    right[0] /= rightLength, right[2] /= rightLength;
    const double up[3] = {back[1] * right[2] - back[2] * right[1],
                          back[2] * right[0] - back[0] * right[2],
                          back[0] * right[1] - back[1] * right[0]};
    // The eye keeps today's distance per height of view; the height grows until every corner
    // of the bounds projects inside the picture, with a margin.
    const double ratio = length / kFieldHeight;
    double size = 0;
    for (int i = 0; i < 3; ++i)
        size = std::max(size, double(b.high[i] - b.low[i]));
    double height = std::max(size, 1e-6);
    for (int round = 0; round < 8; ++round) {
        const double distance = ratio * height;
        double needed = 1e-6;
        for (int corner = 0; corner < 8; ++corner) {
            const double p[3] = {corner & 1 ? b.high[0] : b.low[0],
                                 corner & 2 ? b.high[1] : b.low[1],
                                 corner & 4 ? b.high[2] : b.low[2]};
            double d[3];
            for (int i = 0; i < 3; ++i)
                d[i] = p[i] - center[i];
            const double depth = distance - (d[0] * back[0] + d[1] * back[1] + d[2] * back[2]);
            const double x = d[0] * right[0] + d[1] * right[1] + d[2] * right[2];
            const double y = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
            if (depth <= 0)
                continue;
            needed = std::max(needed, 2 * std::fabs(y) * distance / depth);
            needed = std::max(needed, 2 * std::fabs(x) * distance / depth / aspect);
        }
        height = needed * 1.1;
    }
    m_fieldHeight = height;
    const double distance = ratio * height;
    HC_Open_Segment_By_Key(m_picture);
    HC_Set_Camera_Target(center[0], center[1], center[2]);
    HC_Set_Camera_Position(center[0] + back[0] * distance, center[1] + back[1] * distance,
                           center[2] + back[2] * distance);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Close_Segment();
    ApplyField();
}

void HostView3D::GetWindowSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

bool HostView3D::ValidSize(int width, int height, std::string& error) {
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide)
        return true;
    error = "view size " + std::to_string(width) + "x" + std::to_string(height) +
            " is out of range (1 to " + std::to_string(kMaxSide) + " pixels a side)";
    return false;
}

bool HostView3D::Resize(int width, int height, std::string& error) {
    if (!ValidSize(width, height, error))
        return false;
    m_width = width;
    m_height = height;
    // The height of view stays as it is now (after a zoom too); the width follows the aspect.
    if (const scenedb::Segment* picture = scenedb::Database::Instance().FindSegment(m_picture))
        if (const auto& camera = picture->attributes.camera; camera && camera->fieldHeight > 0)
            m_fieldHeight = camera->fieldHeight;
    ApplyField();
    Update();
    return true;
}

void HostView3D::Update() {
    m_objects.Update();
}

} // namespace dorv::view
