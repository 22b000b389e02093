#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/framework/CommandBase.h"
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::Demo {

// Script command "setPicture2D": shows the named picture of the current HOOPS view (created
// on first use as view object "Picture2D_<name>") with the settings of this call; off hides
// it. Returns on. Throws "not a HOOPS view" without one.
class SetPicture2D : public Dorv::HOOPS::HoopsViewCommandBase {
public:
    static constexpr const char* kObjectPrefix = "Picture2D_";

    SetPicture2D();
    ~SetPicture2D() override;

    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    void SetName(const std::wstring& value) { m_name = value; }
    const std::wstring& GetName() const { return m_name; }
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
    void SetBmpFile(const std::wstring& value) { m_bmpfile = value; }
    const std::wstring& GetBmpFile() const { return m_bmpfile; }
    void SetOnBack(const bool& value) { m_onback = value; }
    bool GetOnBack() const { return m_onback; }
    void SetFitWindow(const bool& value) { m_fitWindow = value; }
    bool GetFitWindow() const { return m_fitWindow; }
    void SetSuccess(const bool& value) { m_success = value; }
    bool GetSuccess() const { return m_success; }

private:
    std::wstring m_name = L"Picture2D";
    bool m_on = false;
    int m_height = -1;
    int m_width = -1;
    int m_posx = -1;
    int m_posy = -1;
    std::wstring m_bmpfile;
    bool m_onback = false;
    bool m_fitWindow = false;
    bool m_success = false;
};

// "Picture2D_" and the name, each 16-bit unit cut to its low 8 bits.
std::string PictureObjectName(const std::wstring& name);

SetPicture2D* NewSetPicture2D();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeSetPicture2D();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeSetPicture2DOptions();

} // namespace Dorv::Demo
