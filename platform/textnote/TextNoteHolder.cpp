/*
 * Keeps a view's text notes and draws them into one segment under the picture's ViewObjects, with
 * a subsegment for each segment name. m_notes owns the notes in drawing order; m_byName and
 * m_bySegment hold indexes into it and must change together with it. A change to a note puts its
 * segment name in m_dirty and calls DoDisplay, which redraws just those segments, or all of them
 * when the holder's segment, the window size or the camera differs from the last full drawing.
 * AddCustomItem and SetVisible tell the observer; PutNote, TakeNote and ReplaceAll do not.
 */
#include "platform/textnote/TextNoteHolder.h"

#include "host/core/Utils.h"
#include "host/hoops/HC.h"
#include "host/hoops/SegmentName.h"
#include "host/hoops/View3DHoops.h"
#include "platform/hoops/Database.h"
#include "platform/textnote/NoteDrawing.h"
#include "platform/textnote/OpenSegment.h"

#include <cctype>
#include <optional>
#include <utility>

namespace dorv::textnote {

std::string NoteSegmentName(const std::wstring& noteName) {
    const std::string name = DorvCore::Utils::WstringToString(noteName);
    return Dorv::HOOPS::QuoteSegmentName(name.empty() ? "\"\"" : name);
}

TextNoteHolder::TextNoteHolder(Dorv::HOOPS::View3DHoops& view) : m_view(view) {
    m_name = kName;
}

TextNoteHolder::~TextNoteHolder() {
    if (SegmentValid())
        HC_Delete_By_Key(m_segment);
}

// m_segment keeps its value when the segment is deleted from elsewhere, so the database is asked
// before the key is used.
bool TextNoteHolder::SegmentValid() const {
    return scenedb::Database::Instance().IsValid(m_segment);
}

// The observer hears the old state, before it is overwritten and only on a real change. Once
// built, the notes are switched by visibility alone, without drawing them again.
void TextNoteHolder::SetVisible(bool const& on) {
    if (m_observer && on != m_isShown)
        m_observer->ShownChanging(m_isShown);
    m_isShown = on;
    if (m_isBuilt && SegmentValid()) {
        OpenSegment segment(OpenSegment::ByKey{}, m_segment);
        HC_Set_Visibility(on ? "everything = on" : "everything = off");
    } else if (on) {
        Render();
    }
}

// Only makes sure the segment exists; DoDisplay draws the notes.
bool TextNoteHolder::DoRender() {
    const HC_KEY picture = m_view.GetPictureKey();
    if (!scenedb::Database::Instance().IsValid(picture))
        return false;
    if (!SegmentValid()) {
        OpenSegment open(OpenSegment::ByKey{}, picture);
        OpenSegment objects("ViewObjects");
        m_segment = HC_Open_Segment(kName);
        if (m_segment != 0) {
            // Notes are read over the model: none of their parts is hidden behind it.
            HC_Set_Heuristics("no hidden surfaces");
            HC_Close_Segment();
        }
    }
    return SegmentValid();
}

// The notes themselves stay. A segment made later has a key other than m_drawnIn, which makes
// DoDisplay draw everything.
void TextNoteHolder::DoClear() {
    if (SegmentValid())
        HC_Delete_By_Key(m_segment);
    m_segment = 0;
    m_isBuilt = false;
}

namespace {

std::string SegmentNameOf(const DorvCore::TextItem3D& note) {
    return NoteSegmentName(note.name);
}

// Gives the keys of m_bySegment: notes named "Wall" and "wall" share one entry and one segment.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compared exactly on purpose: a needless mismatch costs one full redraw, while a missed change
// would leave notes laid out for the old camera.
bool SameCamera(const scenedb::Camera& a, const scenedb::Camera& b) {
    auto same = [](scenedb::Point p, scenedb::Point q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    return same(a.position, b.position) && same(a.target, b.target) && same(a.up, b.up) &&
           a.fieldWidth == b.fieldWidth && a.fieldHeight == b.fieldHeight &&
           a.projection == b.projection;
}

} // namespace

void TextNoteHolder::DoDisplay() {
    if (!SegmentValid())
        return;
    int width = 0, height = 0;
    m_view.GetWindowSize(width, height);
    const scenedb::Segment* own = scenedb::Database::Instance().FindSegment(m_segment);
    const scenedb::Camera camera = own ? scenedb::NetCamera(*own) : scenedb::Camera{};
    // Must stay open while drawing, since DrawAll and Redraw open the notes' segments by names
    // relative to it.
    OpenSegment segment(OpenSegment::ByKey{}, m_segment);
    HC_Set_Visibility(m_isShown ? "everything = on" : "everything = off");
    if (m_drawnIn != m_segment || m_drawnWidth != width || m_drawnHeight != height ||
        !SameCamera(m_drawnCamera, camera)) {
        DrawAll(width, height);
        m_drawnCamera = camera;
        return;
    }
    std::vector<std::string> dirty;
    // Taken out first, so the list is already empty for the next change.
    dirty.swap(m_dirty);
    for (const std::string& name : dirty)
        Redraw(name, width, height);
}

// Needs the holder's segment open. The flush deletes all the notes' segments, so the keys in
// m_bySegment are reset before new ones are stored.
void TextNoteHolder::DrawAll(int width, int height) {
    HC_Flush_Contents(".", "segments");
    for (auto entry = m_bySegment.begin(); entry != m_bySegment.end();) {
        entry->second.drawn = 0;
        if (entry->second.notes.empty())
            entry = m_bySegment.erase(entry);
        else
            ++entry;
    }
    for (const auto& note : m_notes) {
        if (!note->shown)
            continue;
        const std::string name = SegmentNameOf(*note);
        OpenSegment noteSegment(name.c_str());
        m_bySegment[Lower(name)].drawn = noteSegment.Key();
        DrawNote(*note, width, height);
        ++m_redrawn;
    }
    m_dirty.clear();
    m_drawnIn = m_segment;
    m_drawnWidth = width;
    m_drawnHeight = height;
}

void TextNoteHolder::Redraw(const std::string& segmentName, int width, int height) {
    // A segment name no note has any more (one taken out) is deleted as one whose notes are
    // all hidden.
    const auto entry = m_bySegment.find(segmentName);
    if (entry == m_bySegment.end())
        return;
    std::vector<const DorvCore::TextItem3D*> shown;
    // All shown notes of the segment are drawn again, as its contents are flushed: hiding "Wall"
    // must still leave "wall" drawn.
    for (std::size_t i : entry->second.notes)
        if (m_notes[i]->shown)
            shown.push_back(m_notes[i].get());
    const std::int64_t drawn = entry->second.drawn;
    const bool exists = drawn != 0 && scenedb::Database::Instance().IsValid(drawn);
    if (shown.empty()) {
        if (exists)
            HC_Delete_By_Key(drawn);
        entry->second.drawn = 0;
        // Drops the entry only if it has no notes; one with hidden notes stays, so they can be
        // shown again.
        Forget(entry);
        return;
    }
    std::optional<OpenSegment> noteSegment;
    if (exists) {
        noteSegment.emplace(OpenSegment::ByKey{}, drawn);
        HC_Flush_Contents(".", "everything");
    } else {
        noteSegment.emplace(SegmentNameOf(*shown.front()).c_str());
        entry->second.drawn = noteSegment->Key();
    }
    for (const DorvCore::TextItem3D* note : shown) {
        DrawNote(*note, width, height);
        ++m_redrawn;
    }
}

// Takes ownership of item and ignores null. The name is copied first because PutNote moves the
// note away; the observer gets null as the previous note when the name is new.
void TextNoteHolder::AddCustomItem(DorvCore::TextItem3D* item) {
    std::unique_ptr<DorvCore::TextItem3D> owned(item);
    if (!owned)
        return;
    const std::wstring name = owned->name;
    std::unique_ptr<DorvCore::TextItem3D> previous = PutNote(std::move(owned));
    if (m_observer)
        m_observer->NoteReplaced(name, std::move(previous));
}

std::unique_ptr<DorvCore::TextItem3D>
TextNoteHolder::PutNote(std::unique_ptr<DorvCore::TextItem3D> item) {
    const std::string segmentName = Lower(SegmentNameOf(*item));
    // The index offered is the one push_back fills next. A replaced note keeps its index, and so
    // its place in the drawing order.
    auto [it, added] = m_byName.try_emplace(item->name, m_notes.size());
    std::unique_ptr<DorvCore::TextItem3D> previous;
    if (added) {
        m_notes.push_back(std::move(item));
        m_bySegment[segmentName].notes.push_back(it->second);
    } else {
        // previous keeps the old note alive, and with it the name the key views, until the node
        // has its new key.
        previous = std::exchange(m_notes[it->second], std::move(item));
        // The key viewed the name of the note replaced: it views the new one's.
        auto node = m_byName.extract(it);
        node.key() = m_notes[node.mapped()]->name;
        m_byName.insert(std::move(node));
    }
    if (m_isBuilt) {
        m_dirty.push_back(segmentName);
        DoDisplay();
    }
    return previous;
}

std::unique_ptr<DorvCore::TextItem3D> TextNoteHolder::TakeNote(const std::wstring& name) {
    const auto found = m_byName.find(name);
    if (found == m_byName.end())
        return nullptr;
    const std::size_t index = found->second;
    std::unique_ptr<DorvCore::TextItem3D> taken = std::move(m_notes[index]);
    const std::string segmentName = Lower(SegmentNameOf(*taken));
    m_notes.erase(m_notes.begin() + static_cast<std::ptrdiff_t>(index));
    // Taking index 4 of 5 leaves size 4 and shifts nothing. Taking index 1 moves notes 2 to 4 down
    // by one, so every index is built again.
    if (index == m_notes.size()) {
        // The newest note: its index is the last of its segment's.
        m_byName.erase(found);
        if (auto entry = m_bySegment.find(segmentName); entry != m_bySegment.end()) {
            std::erase(entry->second.notes, index);
            Forget(entry);
        }
    } else {
        Reindex();
    }
    if (m_isBuilt) {
        m_dirty.push_back(segmentName);
        DoDisplay();
    }
    return taken;
}

void TextNoteHolder::ReplaceAll(std::vector<std::unique_ptr<DorvCore::TextItem3D>> notes,
                                bool shown) {
    std::erase(notes, nullptr);
    // The old notes are destroyed here, so Reindex must follow at once to drop the names and
    // indexes that referred to them.
    m_notes = std::move(notes);
    Reindex();
    m_dirty.clear();
    m_drawnIn = 0; // everything is drawn again on the next refresh
    m_isShown = shown;
    if (m_isBuilt && SegmentValid()) {
        DoDisplay();
    } else {
        m_isBuilt = false;
        if (shown)
            Render();
    }
}

void TextNoteHolder::Reindex() {
    m_byName.clear();
    // The segments drawn are kept, to be redrawn or deleted.
    for (auto& [name, entry] : m_bySegment)
        entry.notes.clear();
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        m_byName[m_notes[i]->name] = i;
        m_bySegment[Lower(SegmentNameOf(*m_notes[i]))].notes.push_back(i);
    }
    for (auto entry = m_bySegment.begin(); entry != m_bySegment.end();)
        Forget(entry++);
}

// An entry with a drawn segment but no notes is kept, because Redraw needs its key to delete that
// segment.
void TextNoteHolder::Forget(std::unordered_map<std::string, SegmentNotes>::iterator entry) {
    if (entry->second.notes.empty() && entry->second.drawn == 0)
        m_bySegment.erase(entry);
}

// The holder still owns the result, which lasts until the note is replaced or taken out.
const DorvCore::TextItem3D* TextNoteHolder::FindNote(const std::wstring& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : m_notes[it->second].get();
}

} // namespace dorv::textnote
