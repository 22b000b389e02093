#pragma once

#include "host/core/Export.h"

#include <string>

namespace DorvCore {

class ViewObjectContainer;
struct TextItem3D;

// Something a view draws beside its model. The view builds it with DoRender while it is
// not built and refreshes it with DoDisplay when it is added and on every update.
class DORV_HOST_API AViewObject {
public:
    AViewObject();
    virtual ~AViewObject();
    virtual void SetVisible(bool const& on);
    virtual bool DoRender() = 0;
    virtual void DoClear() = 0;
    virtual void DoDisplay() = 0;

    // Builds the object if it is not built, then refreshes it.
    void Render();
    // Refreshes the object, building it first if it is not built.
    void Display();
    // Removes what the object drew; the next Render builds it again.
    void Clear();
    const std::string& Name() const { return m_name; }
    bool IsShown() const { return m_isShown; }
    bool IsBuilt() const { return m_isBuilt; }

    AViewObject(const AViewObject&) = delete;
    AViewObject& operator=(const AViewObject&) = delete;

protected:
    std::string m_name;
    bool m_isShown = true;
    bool m_isBuilt = false;
};

// The named view objects of one view. The container owns what is added to it.
class DORV_HOST_API ViewObjectContainer {
public:
    virtual ~ViewObjectContainer();
    virtual AViewObject* FindViewObject(const std::string& name) = 0;
    // Takes the object for good; an object of a known name replaces the old one.
    virtual void AddViewObject(const std::string& name, AViewObject* object) = 0;
};

// A view that holds view objects.
class DORV_HOST_API IViewObjectProvider {
public:
    virtual ~IViewObjectProvider();
    virtual ViewObjectContainer* GetViewObjects() = 0;
};

// A view object that takes items from commands (the host's "TextNote" object).
class DORV_HOST_API ICustomPropertyProvider {
public:
    virtual ~ICustomPropertyProvider();
    // Takes the item for good.
    virtual void AddCustomItem(TextItem3D* item) = 0;
};

} // namespace DorvCore
