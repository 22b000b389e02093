#include "platform/textnote/TextNoteHolder.h"

#include "host/core/Utils.h"
#include "host/hoops/HC.h"
#include "host/hoops/SegmentName.h"
#include "host/hoops/View3DHoops.h"
#include "platform/hoops/Database.h"
#include "platform/textnote/NoteDrawing.h"
#include "platform/textnote/OpenSegment.h"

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

bool TextNoteHolder::SegmentValid() const {
    return scenedb::Database::Instance().IsValid(m_segment);
}

void TextNoteHolder::SetVisible(bool const& on) {
    m_isShown = on;
    if (m_isBuilt && SegmentValid()) {
        OpenSegment segment(OpenSegment::ByKey{}, m_segment);
        HC_Set_Visibility(on ? "everything = on" : "everything = off");
    } else if (on) {
        Render();
    }
}

bool TextNoteHolder::DoRender() {
    const HC_KEY picture = m_view.GetPictureKey();
    if (!scenedb::Database::Instance().IsValid(picture))
        return false;
    if (!SegmentValid()) {
        OpenSegment open(OpenSegment::ByKey{}, picture);
        OpenSegment objects("ViewObjects");
        m_segment = HC_Open_Segment(kName);
        if (m_segment != 0)
            HC_Close_Segment();
    }
    return SegmentValid();
}

void TextNoteHolder::DoClear() {
    if (SegmentValid())
        HC_Delete_By_Key(m_segment);
    m_segment = 0;
    m_isBuilt = false;
}

void TextNoteHolder::DoDisplay() {
    if (!SegmentValid())
        return;
    int width = 0, height = 0;
    m_view.GetWindowSize(width, height);
    OpenSegment segment(OpenSegment::ByKey{}, m_segment);
    HC_Flush_Contents(".", "segments");
    HC_Set_Visibility(m_isShown ? "everything = on" : "everything = off");
    for (const auto& note : m_notes) {
        if (!note->shown)
            continue;
        OpenSegment noteSegment(NoteSegmentName(note->name).c_str());
        DrawNote(*note, width, height);
    }
}

void TextNoteHolder::AddCustomItem(DorvCore::TextItem3D* item) {
    std::unique_ptr<DorvCore::TextItem3D> owned(item);
    if (!owned)
        return;
    bool replaced = false;
    for (auto& note : m_notes)
        if (note->name == owned->name) {
            note = std::move(owned);
            replaced = true;
            break;
        }
    if (!replaced)
        m_notes.push_back(std::move(owned));
    if (m_isBuilt)
        DoDisplay();
}

const DorvCore::TextItem3D* TextNoteHolder::FindNote(const std::wstring& name) const {
    for (const auto& note : m_notes)
        if (note->name == name)
            return note.get();
    return nullptr;
}

} // namespace dorv::textnote
