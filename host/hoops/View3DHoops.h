#pragma once

#include "host/core/Export.h"
#include "host/core/IView3D.h"
#include "host/core/ViewObjects.h"

#include <cstdint>

namespace Dorv::HOOPS {

class View3DAdapterHoops;

// A 3D view drawn from the scene database: its picture segment holds the window, the
// camera, the model and the host's lights ("dorvlights").
class DORV_HOST_API View3DHoops : public DorvCore::IView3D, public DorvCore::IViewObjectProvider {
public:
    ~View3DHoops() override;
    // Key of the picture segment, 0 when there is none.
    virtual std::int64_t GetPictureKey() = 0;
    // Size of the view in pixels.
    virtual void GetWindowSize(int& width, int& height) = 0;
    virtual View3DAdapterHoops* GetHoopsAdapter() = 0;
};

} // namespace Dorv::HOOPS
