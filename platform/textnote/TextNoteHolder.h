#pragma once

// The host's "TextNote" view object: keeps the notes commands hand it, by name, and draws the
// shown ones under the view's picture segment, in "ViewObjects/TextNote/<note name>".
//
//   view.GetViewObjects()->AddViewObject("TextNote", new TextNoteHolder(view));
//
// A note of a known name replaces the old one in place. Hiding the holder hides every note;
// clearing it removes what it drew but keeps the notes, so the next Render draws them again.

#include "host/core/TextItem3D.h"
#include "host/core/ViewObjects.h"
#include "platform/textnote/Export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Dorv::HOOPS {
class View3DHoops;
}

namespace dorv::textnote {

class DORV_TEXTNOTE_API TextNoteHolder final : public DorvCore::AViewObject,
                                               public DorvCore::ICustomPropertyProvider {
public:
    static constexpr const char* kName = "TextNote";

    // The view must outlive the holder (it owns it).
    explicit TextNoteHolder(Dorv::HOOPS::View3DHoops& view);
    ~TextNoteHolder() override;

    // AViewObject: DoRender makes the holder's segment, DoDisplay redraws every shown note,
    // DoClear deletes the segment. SetVisible applies at once, building a holder shown again.
    void SetVisible(bool const& on) override;
    bool DoRender() override;
    void DoClear() override;
    void DoDisplay() override;

    // Takes the item for good (null is ignored) and redraws when built.
    void AddCustomItem(DorvCore::TextItem3D* item) override;

    const std::vector<std::unique_ptr<DorvCore::TextItem3D>>& Notes() const { return m_notes; }
    const DorvCore::TextItem3D* FindNote(const std::wstring& name) const;
    // Key of "ViewObjects/TextNote" under the picture, 0 when not built.
    std::int64_t SegmentKey() const { return m_segment; }

private:
    bool SegmentValid() const;

    Dorv::HOOPS::View3DHoops& m_view;
    std::vector<std::unique_ptr<DorvCore::TextItem3D>> m_notes;
    std::int64_t m_segment = 0;
};

} // namespace dorv::textnote
