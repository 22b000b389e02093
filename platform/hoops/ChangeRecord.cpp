/*
 * Keeps the scene edits of one step as a list of changes that can be undone and redone repeatedly.
 * The Note functions append while the step runs, and Finish drops cancelled entries and clears the
 * bookkeeping they share. Undo walks the list backwards and Redo forwards, both through Apply,
 * which exchanges content between record and scene instead of copying it. Whatever is out of the
 * scene is owned by the record; everything else is found again by key, and a change whose target
 * cannot be found is skipped.
 */
#include "platform/hoops/ChangeRecord.h"

#include "platform/hoops/Database.h"

#include <utility>

namespace dorv::scenedb {

// One edit; kind decides which of the other fields are in use. Void marks an entry cancelled
// within its own step.
struct ChangeRecord::Change {
    enum Kind { ItemMade, ItemGone, SegmentMade, SegmentGone, Attributes, Geometry, Move, Void };
    Kind kind = Void;
    Key owner = 0;        // the item's segment, the segment's parent, or the segment itself
    Key key = 0;          // the item or the segment
    Key next = 0;         // where it goes back: before this item or segment, 0 at the end
    std::list<Item> item; // an item taken out of the scene
    std::unique_ptr<Segment> segment; // a segment taken out, with everything in it
    // Measured when the segment is taken out, so Count need not walk the tree again.
    std::size_t segmentBytes = 0;
    scenedb::Attributes attributes; // the other value of a segment's attributes
    std::map<std::string, Texture> textures;
    std::optional<scenedb::Geometry> geometry; // the other value of an item's geometry
};

// The special members are defaulted here because Change is complete only from this point, and
// destroying or moving the list needs the complete type.
ChangeRecord::ChangeRecord() = default;
ChangeRecord::~ChangeRecord() = default;
ChangeRecord::ChangeRecord(ChangeRecord&&) noexcept = default;
ChangeRecord& ChangeRecord::operator=(ChangeRecord&&) noexcept = default;

// Before Finish, cancelled entries still count, so a step that made and removed one item is not
// yet empty.
bool ChangeRecord::Empty() const {
    return m_changes.empty();
}

namespace {

struct GeometryBytesOf {
    std::size_t operator()(const Polygon& p) const { return p.points.size() * sizeof(Point); }
    std::size_t operator()(const Polyline& p) const { return p.points.size() * sizeof(Point); }
    std::size_t operator()(const Shell& s) const {
        return (s.points.size() + s.normals.size()) * sizeof(Point) + s.faces.size() * sizeof(int) +
               s.colors.size() * sizeof(Rgb);
    }
    std::size_t operator()(const Text& t) const { return t.text.size() * sizeof(char16_t); }
    std::size_t operator()(const Image& i) const { return i.pixels.size() + i.name.size(); }
    std::size_t operator()(const DistantLight&) const { return 0; }
    std::size_t operator()(const Include&) const { return 0; }
};

// An estimate: one option named "ab" with value "xyz" counts 64 + 2 + 3 = 69 bytes.
std::size_t OptionBytes(const OptionMap& options) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : options)
        bytes += 64 + name.size() + value.size();
    return bytes;
}

std::size_t AttributeBytes(const Attributes& a, const std::map<std::string, Texture>& textures) {
    std::size_t bytes = sizeof(Attributes);
    for (const auto& [kind, channels] : a.color)
        bytes += 64 + kind.size() + channels.size() * (64 + sizeof(ColorValue));
    for (const OptionMap* options :
         {&a.visibility, &a.rendering, &a.heuristics, &a.selectability, &a.textFont})
        bytes += OptionBytes(*options);
    for (const auto& [name, texture] : textures)
        bytes += 64 + name.size() + OptionBytes(texture.options);
    return bytes;
}

} // namespace

// sizeof(Item) covers the fixed part; the visitor adds only what the geometry holds in its own
// buffers, which is nothing for lights and includes.
std::size_t GeometryBytes(const Geometry& geometry) {
    return sizeof(Item) + std::visit(GeometryBytesOf{}, geometry);
}

std::size_t SegmentBytes(const Segment& segment) {
    std::size_t bytes = sizeof(Segment) + segment.Name().size() +
                        AttributeBytes(segment.attributes, segment.textures);
    for (const Item& item : segment.items)
        bytes += GeometryBytes(item.geometry);
    for (const auto& child : segment.Subsegments())
        bytes += SegmentBytes(*child);
    return bytes;
}

void ChangeRecord::NoteItemMade(const Segment& owner, const Item& item) {
    Change change;
    change.kind = Change::ItemMade;
    change.owner = owner.GetKey();
    change.key = item.key;
    // The size before the push is the index the new entry will get, which lets a later removal
    // find and cancel it.
    m_made[item.key] = m_changes.size();
    m_changes.push_back(std::move(change));
}

void ChangeRecord::NoteSegmentMade(const Segment& segment) {
    Change change;
    change.kind = Change::SegmentMade;
    change.owner = segment.Parent() ? segment.Parent()->GetKey() : 0;
    change.key = segment.GetKey();
    m_made[segment.GetKey()] = m_changes.size();
    m_changes.push_back(std::move(change));
}

// Returns true when the item has moved into the record, and false when its making was cancelled
// instead, in which case it is still in owner.items.
bool ChangeRecord::NoteItemGone(Segment& owner, std::list<Item>::iterator item) {
    const auto made = m_made.find(item->key);
    // Making and removing cancel out unless a recorded position names this item. If B was made and
    // then A, standing before B, was removed, A's next is B; undo must bring B back first so that
    // A finds its place.
    if (made != m_made.end() && m_positions.count(item->key) == 0) {
        // The entry is voided rather than erased because m_made holds indexes into the list, and
        // erasing would shift the later ones.
        m_changes[made->second].kind = Change::Void;
        m_made.erase(made);
        return false;
    }
    Change change;
    change.kind = Change::ItemGone;
    change.owner = owner.GetKey();
    change.key = item->key;
    // The follower has to be read before the splice, after which the iterator walks the record's
    // list instead of the owner's.
    const auto after = std::next(item);
    change.next = after == owner.items.end() ? 0 : after->key;
    if (change.next != 0)
        m_positions.insert(change.next);
    change.item.splice(change.item.end(), owner.items, item);
    m_changes.push_back(std::move(change));
    return true;
}

// Takes ownership of the segment. When its making is cancelled, it is destroyed with its contents
// on return; otherwise the record keeps it. The after argument is the sibling that followed it, or
// null if it was last.
void ChangeRecord::NoteSegmentGone(const Segment& parent, std::unique_ptr<Segment> segment,
                                   const Segment* after) {
    const auto made = m_made.find(segment->GetKey());
    if (made != m_made.end() && m_positions.count(segment->GetKey()) == 0) {
        m_changes[made->second].kind = Change::Void;
        m_made.erase(made);
        return;
    }
    Change change;
    change.kind = Change::SegmentGone;
    change.owner = parent.GetKey();
    change.key = segment->GetKey();
    change.next = after ? after->GetKey() : 0;
    if (change.next != 0)
        m_positions.insert(change.next);
    change.segmentBytes = SegmentBytes(*segment);
    change.segment = std::move(segment);
    m_changes.push_back(std::move(change));
}

// The after argument must be the sibling that followed child before the move, since undo puts
// child back in front of it.
void ChangeRecord::NoteMove(const Segment& parent, const Segment& child, const Segment* after) {
    Change change;
    change.kind = Change::Move;
    change.owner = parent.GetKey();
    change.key = child.GetKey();
    change.next = after ? after->GetKey() : 0;
    if (change.next != 0)
        m_positions.insert(change.next);
    m_changes.push_back(std::move(change));
}

void ChangeRecord::NoteAttributes(const Segment& segment) {
    // Only the first note per segment in a step is kept, and it must come before the edit: a later
    // one would record a half-changed state as the value to return to.
    if (!m_kept.insert(segment.GetKey()).second)
        return;
    Change change;
    change.kind = Change::Attributes;
    change.owner = segment.GetKey();
    change.attributes = segment.attributes;
    change.textures = segment.textures;
    m_changes.push_back(std::move(change));
}

void ChangeRecord::NoteGeometry(const Item& item) {
    // An item made in this step needs no old geometry, because undo takes the whole item out and
    // redo puts it back with its final shape.
    if (Made(item.key) || !m_kept.insert(item.key).second)
        return;
    Change change;
    change.kind = Change::Geometry;
    change.key = item.key;
    change.geometry = item.geometry;
    m_changes.push_back(std::move(change));
}

void ChangeRecord::Finish() {
    // Voided entries can go only now that m_made is no longer needed. With items 5 and 6 at
    // indexes 0 and 1, cancelling 5 leaves 6 at index 1 until here, where it moves to 0.
    std::erase_if(m_changes, [](const Change& change) { return change.kind == Change::Void; });
    m_made.clear();
    m_kept.clear();
    m_positions.clear();
    Count();
}

// Runs again after each undo or redo because content changes sides: a made item costs the record
// nothing extra until undo moves it in.
void ChangeRecord::Count() {
    std::size_t bytes = 0;
    for (const Change& change : m_changes) {
        bytes += sizeof(Change);
        for (const Item& item : change.item)
            bytes += GeometryBytes(item.geometry);
        // segmentBytes keeps its old figure after the segment returns to the scene, so it counts
        // only while the segment is held.
        if (change.segment)
            bytes += change.segmentBytes;
        if (change.kind == Change::Attributes)
            bytes += AttributeBytes(change.attributes, change.textures);
        if (change.geometry)
            bytes += GeometryBytes(*change.geometry);
    }
    m_bytes = bytes;
}

void ChangeRecord::Undo(Database& db) {
    // Newest first, because each stored position describes the scene as it stood right after that
    // change.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        Apply(db, *it, true);
    Count();
}

void ChangeRecord::Redo(Database& db) {
    for (Change& change : m_changes)
        Apply(db, change, false);
    Count();
}

// The removes flag is true for undoing a making (true == true) and for redoing a removal (false ==
// false); the other two pairings put content back. Kinds that swap or move ignore it.
void ChangeRecord::Apply(Database& db, Change& change, bool undoing) {
    // Undoing takes away what the step made and puts back what it took; redoing the opposite.
    const bool removes =
        undoing == (change.kind == Change::ItemMade || change.kind == Change::SegmentMade);
    switch (change.kind) {
    case Change::ItemMade:
    case Change::ItemGone:
        if (removes)
            TakeItem(db, change);
        else
            PutItem(db, change);
        return;
    case Change::SegmentMade:
    case Change::SegmentGone:
        if (removes)
            TakeSegment(db, change);
        else
            PutSegment(db, change);
        return;
    case Change::Attributes:
        if (Segment* segment = db.FindSegment(change.owner)) {
            // After the swap the record holds the value just replaced, so the same code serves the
            // next run in the other direction.
            std::swap(segment->attributes, change.attributes);
            std::swap(segment->textures, change.textures);
        }
        return;
    case Change::Geometry:
        if (Item* item = db.FindItem(change.key)) {
            std::swap(item->geometry, *change.geometry);
            ++item->edits; // changed in place again
        }
        return;
    case Change::Move:
        MoveBack(db, change);
        return;
    case Change::Void:
        return;
    }
}

void ChangeRecord::TakeItem(Database& db, Change& change) {
    const auto entry = db.m_keys.find(change.key);
    if (entry == db.m_keys.end() || entry->second.isSegment)
        return;
    // Owner and iterator are taken from the entry up front, so nothing reads the entry after
    // Forget.
    Segment& owner = *entry->second.segment;
    const auto item = entry->second.item;
    const auto after = std::next(item);
    // Noted afresh on each removal, so that PutItem returns the item to where it stood this time.
    change.next = after == owner.items.end() ? 0 : after->key;
    db.Forget(*item);
    change.item.splice(change.item.end(), owner.items, item);
}

void ChangeRecord::PutItem(Database& db, Change& change) {
    Segment* owner = db.FindSegment(change.owner);
    if (!owner || change.item.empty())
        return;
    // The end is the fallback when next is 0, is no longer registered, is a segment, or lies in
    // another segment; splicing before an iterator of a different list would be invalid.
    auto place = owner->items.end();
    if (const auto next = db.m_keys.find(change.next);
        change.next != 0 && next != db.m_keys.end() && !next->second.isSegment &&
        next->second.segment == owner)
        place = next->second.item;
    const auto item = change.item.begin();
    // Splicing moves the list node itself, so the iterator stays valid and can be registered as
    // the item's place in the owner.
    owner->items.splice(place, change.item, item);
    db.RegisterItem(*owner, item);
}

void ChangeRecord::TakeSegment(Database& db, Change& change) {
    Segment* segment = db.FindSegment(change.key);
    Segment* parent = segment ? segment->Parent() : nullptr;
    // A segment without a parent cannot be detached, so it is left alone.
    if (!parent)
        return;
    const Segment* after = parent->After(*segment);
    change.next = after ? after->GetKey() : 0;
    db.Unregister(*segment);
    change.segment = parent->RemoveChild(*segment);
    // Measured again because the contents may differ from when the segment was last held.
    change.segmentBytes = SegmentBytes(*change.segment);
}

void ChangeRecord::PutSegment(Database& db, Change& change) {
    Segment* parent = db.FindSegment(change.owner);
    // A segment of that name made since (which the record does not know) keeps its place: two
    // children never share a name.
    if (!parent || !change.segment || parent->FindChild(change.segment->Name()))
        return;
    const Segment* before = change.next ? db.FindSegment(change.next) : nullptr;
    // A sibling that now sits under another parent cannot mark a position here, so it is dropped.
    if (before && before->Parent() != parent)
        before = nullptr;
    Segment& segment = parent->InsertChild(std::move(change.segment), before);
    db.Register(segment);
}

void ChangeRecord::MoveBack(Database& db, Change& change) {
    Segment* parent = db.FindSegment(change.owner);
    Segment* child = db.FindSegment(change.key);
    if (!parent || !child || child->Parent() != parent)
        return;
    // Read before the move, as it becomes the position for the opposite direction. With children
    // A, B, C and A moved last, next is B; undo puts A before B and stores 0, which sends A to the
    // end on redo.
    const Segment* after = parent->After(*child);
    const Segment* before = change.next ? db.FindSegment(change.next) : nullptr;
    if (before && before->Parent() != parent)
        before = nullptr;
    parent->MoveBefore(*child, before);
    change.next = after ? after->GetKey() : 0;
}

} // namespace dorv::scenedb
