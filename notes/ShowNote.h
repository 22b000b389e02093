#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/framework/CommandBase.h"
#include "host/hoops/HoopsViewCommandBase.h"

namespace Dorv::Demo {

// Script command "ShowNote": hands a note, built with the current note style, to the current
// view's "TextNote" object and shows it, or hides and clears that object when on is false.
// Returns false without a change when the view has no such holder. Left out, the coordinates
// are 0 and hasPointerLine is false.
class ShowNote : public Dorv::HOOPS::HoopsViewCommandBase {
public:
    ShowNote();
    ~ShowNote() override;

    void RunImpl() override;
    std::size_t SizeOfImpl() const override;

    void SetObjectName(const std::wstring& value) { m_objectName = value; }
    const std::wstring& GetObjectName() const { return m_objectName; }
    void SetOn(const bool& value) { m_on = value; }
    bool GetOn() const { return m_on; }
    void SetText(const std::wstring& value) { m_text = value; }
    const std::wstring& GetText() const { return m_text; }
    void SetPositionX(const double& value) { m_positionX = value; }
    double GetPositionX() const { return m_positionX; }
    void SetPositionY(const double& value) { m_positionY = value; }
    double GetPositionY() const { return m_positionY; }
    void SetPositionZ(const double& value) { m_positionZ = value; }
    double GetPositionZ() const { return m_positionZ; }
    void SetHasPointerLine(const bool& value) { m_hasPointerLine = value; }
    bool GetHasPointerLine() const { return m_hasPointerLine; }
    void SetPointToX(const double& value) { m_pointToX = value; }
    double GetPointToX() const { return m_pointToX; }
    void SetPointToY(const double& value) { m_pointToY = value; }
    double GetPointToY() const { return m_pointToY; }
    void SetPointToZ(const double& value) { m_pointToZ = value; }
    double GetPointToZ() const { return m_pointToZ; }
    void SetSuccess(const bool& value) { m_success = value; }
    bool GetSuccess() const { return m_success; }

private:
    std::wstring m_objectName;
    bool m_on = false;
    std::wstring m_text;
    double m_positionX = 0;
    double m_positionY = 0;
    double m_positionZ = 0;
    bool m_hasPointerLine = false;
    double m_pointToX = 0;
    double m_pointToY = 0;
    double m_pointToZ = 0;
    bool m_success = false;
};

ShowNote* NewShowNote();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeShowNote();
std::shared_ptr<VELCommandsNamespace::CommandBase> MakeShowNoteOptions();

} // namespace Dorv::Demo
