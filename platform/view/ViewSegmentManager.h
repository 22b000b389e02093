#pragma once

#include "host/hoops/SegmentManager.h"
#include "host/hoops/View3DAdapterHoops.h"

#include "platform/view/Entity.h"

#include <cstdint>
#include <vector>

namespace dorv::view {

// Maps a model render id to its face's segment and keeps count of what it opened, so that
// each close undoes exactly its own opens.
class ViewSegmentManager final : public Dorv::HOOPS::SegmentManager {
public:
    // picture: the view's picture segment; entities: the faces that OpenSegment knows.
    ViewSegmentManager(const std::int64_t& picture, const std::vector<Entity>& entities)
        : m_picture(picture), m_entities(entities) {}

    // Opens the picture segment (nothing when it is gone).
    void OpenPicture() override;
    // Opens the face's segment; false, opening nothing, for an id that is not one of the
    // model's faces.
    bool OpenSegment(DorvCore::RenderId& renderId) override;
    void CloseAllOpenSegments() override;
    // Closes the picture, and first whatever OpenSegment left open above it.
    void ClosePicture() override;

    int OpenSegments() const { return m_segments; }
    bool PictureOpen() const { return m_pictures > 0; }

private:
    const std::int64_t& m_picture;
    const std::vector<Entity>& m_entities;
    int m_pictures = 0;
    int m_segments = 0;
};

class ViewAdapter final : public Dorv::HOOPS::View3DAdapterHoops {
public:
    explicit ViewAdapter(ViewSegmentManager& manager) : m_manager(manager) {}
    Dorv::HOOPS::SegmentManager& GetSegmentManager() override { return m_manager; }

private:
    ViewSegmentManager& m_manager;
};

} // namespace dorv::view
