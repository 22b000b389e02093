#include "platform/view/HostView3D.h"

#include "host/hoops/HC.h"
#include "platform/hoops/HCExtra.h"
#include "platform/image/PngFile.h"
#include "platform/render/SceneRenderer.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/BuiltInModel.h"

#include <cstring>
#include <exception>

namespace dorv::view {

namespace {

constexpr double kFieldHeight = 6.0;
int g_views = 0;

bool Valid(HC_KEY key) {
    char status[16] = {};
    HC_Show_Key_Status(key, status);
    return key != 0 && std::strcmp(status, "valid") == 0;
}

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
    if (Valid(m_picture))
        HC_Delete_By_Key(m_picture);
}

void HostView3D::BuildPicture(bool model) {
    m_picture = HC_Open_Segment(("/view " + std::to_string(g_views)).c_str());
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Window_Pattern("solid");
    HC_Set_Color_By_Value("windows", "RGB", 0.86, 0.89, 0.93);
    HC_Set_Camera_Projection("perspective");
    // Looking at the origin, so that what view objects place at (0, 0, 0) lands in the middle.
    HC_Set_Camera_Position(5.2, 4.05, -9.0);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Heuristics("hidden surfaces");
    HC_Open_Segment("dorvlights");
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0.4, 1.0, -0.6);
    HC_Insert_Distant_Light(-1.0, 0.3, -0.2);
    HC_Open_Segment("model");
    if (model)
        m_entities = BuildModel();
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    ApplyField();
}

void HostView3D::ApplyField() {
    if (!Valid(m_picture))
        return;
    HC_Open_Segment_By_Key(m_picture);
    HC_Set_Camera_Field(kFieldHeight * m_width / m_height, kFieldHeight);
    HC_Close_Segment();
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
    ApplyField();
    Update();
    return true;
}

void HostView3D::Update() {
    m_objects.Update();
}

bool HostView3D::Render(render::RgbaImage& frame, std::string& error) {
    try {
        Update();
        if (!m_renderer)
            m_renderer = std::make_unique<render::SceneRenderer>();
        return m_renderer->Render(m_picture, m_width, m_height, frame, error);
    } catch (const std::exception& e) {
        error = std::string("cannot render the view: ") + e.what();
        return false;
    }
}

bool HostView3D::RenderToPng(const std::string& path, std::string& error) {
    render::RgbaImage frame;
    return Render(frame, error) && image::WritePng(path, frame.Rows(), error);
}

} // namespace dorv::view
