#pragma once

// The host's "TextNote" view object: keeps the notes commands hand it, by name, and draws the
// shown ones under the view's picture segment, in "ViewObjects/TextNote/<note name>" (the empty
// name in a segment named "").
//
//   view.GetViewObjects()->AddViewObject("TextNote", new TextNoteHolder(view));
//
// A note of a known name replaces the old one in place. Hiding the holder hides every note;
// clearing it removes what it drew but keeps the notes, so the next Render draws them again.
// Adding or replacing a note redraws that note's segment only; a refresh redraws nothing
// unless the holder's segment was made anew, the window changed size or the camera moved:
// a note's frame and pointer line are laid out in the picture, so they follow the view.
// Text, frames and pointer lines are all drawn over the model ("no hidden surfaces" on the
// holder's segment), as the overlays are.

#include "host/core/TextItem3D.h"
#include "host/core/ViewObjects.h"
#include "platform/hoops/Scene.h"
#include "platform/textnote/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Dorv::HOOPS {
class View3DHoops;
}

namespace dorv::textnote {

// The quoted name of the segment a note is drawn in: the note's name, or "" (two quotation
// marks) for the empty name.
std::string NoteSegmentName(const std::wstring& noteName);

// Told of the holder's changes as commands make them, for undo.
class NoteObserver {
public:
    virtual ~NoteObserver() = default;
    // A note was added or replaced; previous is the note it replaced (null for a new name).
    virtual void NoteReplaced(const std::wstring& name,
                              std::unique_ptr<DorvCore::TextItem3D> previous) = 0;
    // The shown flag is about to change from before.
    virtual void ShownChanging(bool before) = 0;
};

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
    // Null: none.
    void SetObserver(NoteObserver* observer) { m_observer = observer; }
    // The host's own changes, not told to the observer (undo, an opened scene). PutNote puts
    // an item in place of the note of its name, or adds it, and returns the note it replaced;
    // TakeNote takes a note out (the newest cheaply), null when there is none; ReplaceAll
    // puts every note and the shown flag at once. Each redraws what it changed when built.
    std::unique_ptr<DorvCore::TextItem3D> PutNote(std::unique_ptr<DorvCore::TextItem3D> item);
    std::unique_ptr<DorvCore::TextItem3D> TakeNote(const std::wstring& name);
    void ReplaceAll(std::vector<std::unique_ptr<DorvCore::TextItem3D>> notes, bool shown);
    const DorvCore::TextItem3D* FindNote(const std::wstring& name) const;
    // Key of "ViewObjects/TextNote" under the picture, 0 when not built.
    std::int64_t SegmentKey() const { return m_segment; }
    // Notes drawn since the holder was made.
    std::size_t NotesRedrawn() const { return m_redrawn; }

private:
    bool SegmentValid() const;
    // Everything again, into an emptied holder segment (open).
    void DrawAll(int width, int height);
    // The segment of one segment name again: emptied, or deleted when no note in it is shown.
    void Redraw(const std::string& segmentName, int width, int height);
    void Reindex();

    // The notes of one segment name, in order, and the key of the segment they are drawn in
    // (0: none drawn). A name no note has any more stays while its segment is to be deleted.
    struct SegmentNotes {
        std::vector<std::size_t> notes; // indices in m_notes
        std::int64_t drawn = 0;
    };
    // Drops an entry that holds nothing.
    void Forget(std::unordered_map<std::string, SegmentNotes>::iterator entry);

    Dorv::HOOPS::View3DHoops& m_view;
    std::vector<std::unique_ptr<DorvCore::TextItem3D>> m_notes;
    // Note name (viewing the note's own) -> index in m_notes.
    std::unordered_map<std::wstring_view, std::size_t> m_byName;
    // Quoted segment name, lower case (names that differ in case share a segment).
    std::unordered_map<std::string, SegmentNotes> m_bySegment;
    std::vector<std::string> m_dirty; // segment names to redraw on the next refresh
    std::int64_t m_segment = 0;
    std::int64_t m_drawnIn = 0; // the holder segment the drawing is in, at this size and camera:
    int m_drawnWidth = 0;
    int m_drawnHeight = 0;
    scenedb::Camera m_drawnCamera;
    std::size_t m_redrawn = 0;
    NoteObserver* m_observer = nullptr;
};

} // namespace dorv::textnote
