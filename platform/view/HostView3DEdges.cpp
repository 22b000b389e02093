// The view's feature edges.
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/view/FeatureEdges.h"
#include "platform/view/HostView3D.h"

namespace dorv::view {

// The observer is told before m_edges changes, so the state it gets still holds the earlier
// setting. A call with the same value reports nothing but still runs ShowEdges, which redraws the
// lines if the model has changed since.
void HostView3D::SetEdges(bool on) {
    if (m_viewObserver && on != m_edges)
        m_viewObserver->ModelChanging(GetModelState());
    m_edges = on;
    ShowEdges();
}

void HostView3D::ShowEdges() {
    auto& database = scenedb::Database::Instance();
    // Load count and entity count together stand for the model the lines were computed from; when
    // either differs, they are computed again.
    const std::pair<int, std::size_t> model{m_loads, m_entities.size()};
    const bool built = database.IsValid(m_edgeSegment);
    if (!m_edges) {
        // The lines are hidden, not deleted, so showing them again for the same model only flips
        // the visibility.
        if (built) {
            HC_Open_Segment_By_Key(m_edgeSegment);
            HC_Set_Visibility("lines = off");
            HC_Close_Segment();
        }
        return;
    }
    if (built && m_edgesOf == model) {
        HC_Open_Segment_By_Key(m_edgeSegment);
        HC_Set_Visibility("lines = on");
        HC_Close_Segment();
        return;
    }
    if (built)
        HC_Delete_By_Key(m_edgeSegment);
    // Cleared before the return below, so no key of a deleted segment stays behind.
    m_edgeSegment = 0;
    if (!database.IsValid(m_lightSegments[1]))
        return;
    const auto lines = FeatureEdges([this, &database](const auto& face) {
        for (std::size_t i = 0; i < m_entities.size(); ++i) {
            // ForEachFace reads only a segment's own items, so the walk recurses into the
            // children; i tells FeatureEdges which entity each outline belongs to.
            const std::function<void(const scenedb::Segment&)> walk =
                [&](const scenedb::Segment& segment) {
                    ForEachFace(segment, [&](const std::vector<scenedb::Point>& outline) {
                        face(int(i), outline);
                    });
                    for (const auto& child : segment.Subsegments())
                        walk(*child);
                };
            if (const scenedb::Segment* segment = database.FindSegment(m_entities[i].segment))
                walk(*segment);
        }
    });
    HC_Open_Segment_By_Key(m_lightSegments[1]);
    m_edgeSegment = HC_Open_Segment("feature edges");
    HC_Set_Color_By_Value("lines", "RGB", 0.12, 0.12, 0.14);
    std::vector<HC_POINT> points;
    for (const auto& line : lines) {
        points.clear();
        for (const scenedb::Point& p : line)
            points.push_back({p.x, p.y, p.z});
        HC_Insert_Polyline(int(points.size()), points.data());
    }
    HC_Close_Segment();
    HC_Close_Segment();
    m_edgesOf = model;
}

} // namespace dorv::view
