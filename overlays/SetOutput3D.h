#pragma once

#include <cstddef>
#include <memory>

#include "host/framework/CommandBase.h"
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::Demo {

// Script command "SetOutput3D": shows the output overlay "Output3D" of the current HOOPS
// view, sized and placed, with its listener registered; off clears, unregisters and hides
// it. Returns on. Throws "not a HOOPS view" without one.
class SetOutput3D : public Dorv::HOOPS::HoopsViewCommandBase {
public:
    static constexpr const char* kObjectName = "Output3D";

    SetOutput3D();
    ~SetOutput3D() override;

    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    void SetOn(const bool& value) { m_on = value; }
    bool GetOn() const { return m_on; }
    void SetHeight(const int& value) { m_height = value; }
    int GetHeight() const { return m_height; }
    void SetWidth(const int& value) { m_width = value; }
    int GetWidth() const { return m_width; }
    void SetPosX(const int& value) { m_posx = value; }
    int GetPosX() const { return m_posx; }
    void SetPosY(const int& value) { m_posy = value; }
    int GetPosY() const { return m_posy; }
    void SetSuccess(const bool& value) { m_success = value; }
    bool GetSuccess() const { return m_success; }

private:
    bool m_on = false;
    int m_height = -1;
    int m_width = -1;
    int m_posx = -1;
    int m_posy = -1;
    bool m_success = false;
};

SetOutput3D* NewSetOutput3D();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeSetOutput3D();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeSetOutput3DOptions();

} // namespace Dorv::Demo
