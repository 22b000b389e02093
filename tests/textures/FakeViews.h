#pragma once

// Small stand-ins for the host's views: a HOOPS view over a picture segment whose segment
// manager records its calls and opens real segments, a plain view, and a view that provides
// view objects without being a HOOPS view.

#include "host/core/IView3D.h"
#include "host/core/RenderId.h"
#include "host/core/ViewObjects.h"
#include "host/hoops/HC.h"
#include "host/hoops/SegmentManager.h"
#include "host/hoops/View3DAdapterHoops.h"
#include "host/hoops/View3DHoops.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fakes {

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

// View objects by name; owns them.
class ObjectMap final : public DorvCore::ViewObjectContainer {
public:
    DorvCore::AViewObject* FindViewObject(const std::string& name) override {
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second.get();
    }
    void AddViewObject(const std::string& name, DorvCore::AViewObject* object) override {
        objects[name].reset(object);
    }
    std::map<std::string, std::unique_ptr<DorvCore::AViewObject>> objects;
};

// A HOOPS view whose picture is a top-level segment "/<name>" with the library's camera.
class HoopsView final : public Dorv::HOOPS::View3DHoops {
public:
    explicit HoopsView(const std::string& name = "picture", int width = 400, int height = 300)
        : m_name(name), m_width(width), m_height(height),
          m_picture(HC_Open_Segment(("/" + name).c_str())), segments(m_picture),
          m_adapter(segments) {
        HC_Close_Segment();
    }

    std::string GetViewName() const override { return m_name; }
    std::int64_t GetPictureKey() override { return m_picture; }
    void GetWindowSize(int& width, int& height) override {
        width = m_width;
        height = m_height;
    }
    Dorv::HOOPS::View3DAdapterHoops* GetHoopsAdapter() override { return &m_adapter; }
    DorvCore::ViewObjectContainer* GetViewObjects() override { return &objects; }

private:
    std::string m_name;
    int m_width;
    int m_height;
    HC_KEY m_picture;

public:
    RecordingSegmentManager segments;
    ObjectMap objects;

private:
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
    ObjectMap objects;
    bool noContainer = false;
};

} // namespace fakes
