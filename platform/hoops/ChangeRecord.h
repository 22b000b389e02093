#pragma once

// The changes of one step of the scene, kept so that the step can be taken back and made
// again: an item or segment that is removed stays alive in the record, an attribute keeps the
// value it had, and every key stays what it was, valid again once its item is back.
//
//   scenedb::ChangeRecord step;
//   db.StartRecording(step, [](const Segment& s) { return true; });
//   HC_Open_Segment_By_Key(face); HC_Set_Color("faces = red"); HC_Close_Segment();
//   db.StopRecording();
//   step.Undo(db);   // the face as it was
//   step.Redo(db);   // red again
//
// What a record holds is proportional to what the step changed: a segment made in the step is
// kept whole (nothing inside it is recorded apart), an item made and removed again within the
// step leaves nothing.

#include "platform/hoops/Scene.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dorv::scenedb {

class Database;

// Which segments a record keeps the changes of; the others are left to whoever draws them.
using RecordFilter = std::function<bool(const Segment& segment)>;

class ChangeRecord {
public:
    ChangeRecord();
    ~ChangeRecord();
    ChangeRecord(ChangeRecord&&) noexcept;
    ChangeRecord& operator=(ChangeRecord&&) noexcept;
    ChangeRecord(const ChangeRecord&) = delete;
    ChangeRecord& operator=(const ChangeRecord&) = delete;

    bool Empty() const;
    // Memory the record holds besides the scene: what it keeps alive and the values it keeps.
    std::size_t Bytes() const { return m_bytes; }

    // The scene as it was before the recorded changes, and after them again. Each must follow
    // the other (or the recording), on a scene that nothing else changed in between.
    void Undo(Database& db);
    void Redo(Database& db);

private:
    friend class Database;
    struct Change;

    void Apply(Database& db, Change& change, bool undoing);
    static void TakeItem(Database& db, Change& change);
    static void PutItem(Database& db, Change& change);
    static void TakeSegment(Database& db, Change& change);
    static void PutSegment(Database& db, Change& change);
    static void MoveBack(Database& db, Change& change);
    void Count();

    // What Database tells the record while it records.
    bool Made(Key key) const { return m_made.count(key) != 0; }
    void NoteItemMade(const Segment& owner, const Item& item);
    void NoteSegmentMade(const Segment& segment);
    // False when the step made the item and nothing refers to it: it leaves no trace then.
    bool NoteItemGone(Segment& owner, std::list<Item>::iterator item);
    void NoteSegmentGone(const Segment& parent, std::unique_ptr<Segment> segment,
                         const Segment* after);
    void NoteMove(const Segment& parent, const Segment& child, const Segment* after);
    void NoteAttributes(const Segment& segment);
    void NoteGeometry(const Item& item);
    void Finish();

    std::vector<Change> m_changes;
    // While recording: what the step made (by key: index of its change), what it already keeps
    // the attributes or the geometry of, and the keys changes name as positions.
    std::unordered_map<Key, std::size_t> m_made;
    std::unordered_set<Key> m_kept;
    std::unordered_set<Key> m_positions;
    std::size_t m_bytes = 0;
};

// Memory a geometry item takes, roughly.
std::size_t GeometryBytes(const Geometry& geometry);
std::size_t SegmentBytes(const Segment& segment);

} // namespace dorv::scenedb
