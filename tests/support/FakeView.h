#pragma once

// The tests' stand-ins for the host's views: a HOOPS view over a picture segment whose segment
// manager records its calls and opens real segments, a plain view, and a view that provides
// view objects without being a HOOPS view.

#include "host/core/IView3D.h"
#include "host/core/RenderId.h"
#include "host/core/ViewObjects.h"
#include "host/hoops/HC.h"
#include "host/hoops/SegmentManager.h"
#include "host/hoops/View3DAdapterHoops.h"
#include "host/hoops/View3DHoops.h"
#include "tests/support/FakeViewObjects.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dorv::test {

// OpenPicture opens the picture by key; OpenSegment opens "face <first part>" inside it (and
// then throws when asked to); the closes undo them.
class RecordingSegmentManager final : public Dorv::HOOPS::SegmentManager {
public:
    explicit RecordingSegmentManager(HC_KEY picture) : m_picture(picture) {}

    void OpenPicture() override {
        calls.push_back("OpenPicture");
        if (throwInOpenPicture)
            throw std::runtime_error("picture refused");
        HC_Open_Segment_By_Key(m_picture);
    }
    bool OpenSegment(DorvCore::RenderId& renderId) override {
        calls.push_back("OpenSegment");
        lastParts = renderId.Parts();
        lastOrigin = renderId.Origin();
        if (refuseOpenSegment)
            return false;
        const std::string name =
            "face " + (lastParts.empty() ? std::string("none") : std::to_string(lastParts[0]));
        HC_Open_Segment(name.c_str());
        ++m_opened;
        if (throwInOpenSegment)
            throw std::runtime_error("no such entity");
        return true;
    }
    void CloseAllOpenSegments() override {
        calls.push_back("CloseAllOpenSegments");
        for (; m_opened > 0; --m_opened)
            HC_Close_Segment();
    }
    void ClosePicture() override {
        calls.push_back("ClosePicture");
        HC_Close_Segment();
    }

    std::vector<std::string> calls;
    std::vector<std::uint64_t> lastParts;
    DorvCore::RenderId::OriginEnum lastOrigin = DorvCore::RenderId::OriginNone;
    bool throwInOpenPicture = false;
    bool throwInOpenSegment = false;
    bool refuseOpenSegment = false; // as for a render id that names no entity

private:
    HC_KEY m_picture;
    int m_opened = 0;
};

class Adapter final : public Dorv::HOOPS::View3DAdapterHoops {
public:
    explicit Adapter(Dorv::HOOPS::SegmentManager& segments) : m_segments(segments) {}
    Dorv::HOOPS::SegmentManager& GetSegmentManager() override { return m_segments; }

private:
    Dorv::HOOPS::SegmentManager& m_segments;
};

// A HOOPS view of 800 x 600 pixels whose picture is the top-level segment "/view" with a
// subsegment "model" holding a light; withPicture false leaves it without one (key 0).
class FakeView final : public Dorv::HOOPS::View3DHoops {
public:
    explicit FakeView(bool withPicture = true)
        : picture(withPicture ? MakePicture() : 0), segments(picture), m_adapter(segments) {}

    std::string GetViewName() const override { return "fake"; }
    std::int64_t GetPictureKey() override { return picture; }
    void GetWindowSize(int& w, int& h) override {
        w = width;
        h = height;
    }
    Dorv::HOOPS::View3DAdapterHoops* GetHoopsAdapter() override { return &m_adapter; }
    DorvCore::ViewObjectContainer* GetViewObjects() override { return &objects; }

    HC_KEY picture;
    int width = 800;
    int height = 600;
    RecordingSegmentManager segments;
    FakeViewObjects objects;

private:
    static HC_KEY MakePicture() {
        const HC_KEY key = HC_Open_Segment("/view");
        HC_Open_Segment("model");
        HC_Insert_Distant_Light(1, 1, 1);
        HC_Close_Segment();
        HC_Close_Segment();
        return key;
    }

    Adapter m_adapter;
};

// A view of another kind: neither a HOOPS view nor a provider of view objects.
class PlainView final : public DorvCore::IView3D {
public:
    std::string GetViewName() const override { return "plain"; }
};

// A view that holds view objects but is no HOOPS view; with noContainer it reports none.
class ObjectView final : public DorvCore::IView3D, public DorvCore::IViewObjectProvider {
public:
    std::string GetViewName() const override { return "objects"; }
    DorvCore::ViewObjectContainer* GetViewObjects() override {
        return noContainer ? nullptr : &objects;
    }
    FakeViewObjects objects;
    bool noContainer = false;
};

} // namespace dorv::test
