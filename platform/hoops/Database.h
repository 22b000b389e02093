#pragma once

// The scene database behind the HC_ calls: the segment tree, keys, the open-segment stack,
// contents searches, the journal and the error log. One instance per process (Instance()).

#include "platform/base/Result.h"
#include "platform/hoops/ChangeRecord.h"
#include "platform/hoops/Errors.h"
#include "platform/hoops/Journal.h"
#include "platform/hoops/Scene.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dorv::scenedb {

class Database {
public:
    static Database& Instance();

    Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // "/" and "?include library".
    Segment& Root() { return *m_root; }
    Segment& IncludeLibrary() { return *m_library; }

    // Live segments and items by key; null for a bad or stale key.
    Segment* FindSegment(Key key) const;
    Item* FindItem(Key key) const;
    Segment* OwnerOfItem(Key key) const;
    bool IsValid(Key key) const { return m_keys.count(key) != 0; }

    // Resolves a path (see host/hoops/HC.h) from the open segment; with create, missing
    // segments are made. The segment (never null), or why there is none.
    // deepest, when given, receives the last existing segment on the way.
    Result<Segment*> Resolve(std::string_view path, bool create, Segment** deepest = nullptr);
    // A path split into where it starts and its steps: names (unquoted) or ".." for the
    // parent; an error on a malformed path.
    struct PathParts {
        enum class Start { Open, Root, Library } start = Start::Open;
        std::vector<std::pair<std::string, bool>> steps; // (name, is "..")
    };
    static Result<PathParts> SplitPath(std::string_view path);

    // The open-segment stack, innermost last.
    Segment* Current() const;
    void Push(Segment& segment) { m_open.push_back(segment.GetKey()); }
    bool Pop();
    const std::vector<Key>& OpenStack() const { return m_open; }
    bool IsOpen(const Segment& segment) const; // it or one of its subsegments is open

    // Whether drawing from reaches to, through subsegments and includes (an include of from
    // into to would make a cycle).
    bool Reaches(const Segment& from, const Segment& to) const;
    // Segments nest at most this deep below a top segment.
    static constexpr int kMaxDepth = 1000;

    Key NewKey() { return m_nextKey--; }
    Segment& AddSegment(Segment& parent, const std::string& name);
    Item& AddItem(Segment& segment, Geometry geometry);
    // Deletes an item, or a segment with everything in it (and includes of it).
    void Delete(Key key);
    // Removes the items of a segment for which remove returns true.
    template <class Pred> void RemoveItems(Segment& segment, Pred remove);
    void RemoveSubsegments(Segment& segment);
    // Keys the last Delete of a segment looked at: those of what it removed and of the
    // includes of them. It does not grow with the rest of the scene.
    std::size_t LastDeleteVisits() const { return m_lastDeleteVisits; }

    // While a record is given, every change of a segment that filter admits is kept in it
    // (see ChangeRecord.h); one record at a time.
    void StartRecording(ChangeRecord& record, RecordFilter filter);
    void StopRecording();
    bool IsRecording() const { return m_recording != nullptr; }
    // Before a segment's attributes or textures change, and before an item's geometry changes
    // in place: what they are now goes into the record. An item touched counts an edit (see
    // Item::edits).
    void Touch(Segment& segment);
    void TouchItem(Key item);
    // Moves a child to the end of its parent's children, where it is drawn last.
    void BringToFront(Segment& child);

    // Moving what live segments hold, keys kept (for a scene opened; not recorded):
    // the items of from go after into's, in their order;
    void MoveItems(Segment& from, Segment& into);
    // a segment becomes the last child of parent (false, nothing moved, when parent is inside
    // it or has a child of its name);
    bool MoveSegment(Segment& segment, Segment& parent);
    // target takes source's attributes, textures, items and subsegments, and what target held
    // is deleted (includes of it too); source is left empty.
    void TakeContents(Segment& target, Segment& source);

    // Contents searches, innermost last: (type, key) still to be returned.
    std::vector<std::deque<std::pair<std::string, Key>>>& Searches() { return m_searches; }

    Journal& GetJournal() { return m_journal; }
    ErrorLog& GetErrors() { return m_errors; }

    // Empties the scene, the stack, the searches, the journal and the errors. Keys keep
    // counting, so a key from before the reset reads invalid.
    void Reset();

private:
    friend class ChangeRecord;
    struct KeyEntry {
        Segment* segment = nullptr; // the segment itself, or the owner of the item
        std::list<Item>::iterator item;
        bool isSegment = false;
    };

    void Unregister(Segment& segment);
    void Forget(const Item& item); // drops the item from the key table and the include index
    void RemoveIncludesOf(const std::vector<Key>& segments);
    void Register(Segment& segment); // the segment, what it holds and everything below
    void RegisterItem(Segment& owner, std::list<Item>::iterator item);
    // Whether changes of the segment go into the record: admitted by the filter and not in
    // (or under) a segment the step made, which the record keeps whole.
    bool Records(const Segment& segment) const;
    // Takes an item away when the record keeps its owner's changes: kept in the record (or
    // erased when the step made it) and true; false leaves it to the caller to erase.
    bool HoldItem(Segment& owner, std::list<Item>::iterator item);

    Key m_nextKey = -2;
    std::unique_ptr<Segment> m_root;
    std::unique_ptr<Segment> m_library;
    std::unordered_map<Key, KeyEntry> m_keys;
    // Segment key -> keys of the includes of it.
    std::unordered_map<Key, std::unordered_set<Key>> m_includesOf;
    std::size_t m_lastDeleteVisits = 0;
    ChangeRecord* m_recording = nullptr;
    RecordFilter m_filter;
    std::vector<Key> m_open;
    std::vector<std::deque<std::pair<std::string, Key>>> m_searches;
    Journal m_journal;
    ErrorLog m_errors;
};

template <class Pred> void Database::RemoveItems(Segment& segment, Pred remove) {
    for (auto it = segment.items.begin(); it != segment.items.end();) {
        if (!remove(*it)) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        if (!HoldItem(segment, it)) {
            Forget(*it);
            segment.items.erase(it);
        }
        it = next;
    }
}

// Net attributes, inherited from the segment's ancestors.
Camera NetCamera(const Segment& segment);
// The window the segment's local window coordinates refer to (its own, or the nearest
// ancestor's; the whole view when none).
Window NetWindow(const Segment& segment);
// A colour channel of a kind, from the nearest segment that sets it.
std::optional<ColorValue> NetColor(const Segment& segment, const std::string& kind,
                                   const std::string& channel);
// A setting of an option-map attribute (e.g. &Attributes::textFont, "size"), from the nearest
// segment that sets it.
std::optional<std::string> NetOption(const Segment& segment, OptionMap Attributes::*attribute,
                                     const std::string& name);
// Whether the segment's "attribute lock" (on, visibility or everything) fixes the visibility it
// reaches, so that segments below cannot change it.
bool LocksVisibility(const Segment& segment);
// Visibility of a kind ("faces", "text", ...), honouring "attribute lock = (visibility)".
bool NetVisible(const Segment& segment, const std::string& kind);
// A texture by name, looked up in the segment and then its ancestors.
const Texture* FindTexture(const Segment& segment, const std::string& name);
// The image a texture of the segment names as source: the last image of that name in the
// segment, then in its ancestors, then in the include library's segments.
const Image* FindTextureSource(const Segment& segment, const std::string& source);
// Key of the image item FindTextureSource finds, 0 when there is none.
Key FindTextureSourceKey(const Segment& segment, const std::string& source);
// What a texture shows: its bound image while that exists (nothing once it is deleted), else
// the source found from the segment that defines it.
const Image* TextureImage(const Segment& owner, const Texture& texture);

} // namespace dorv::scenedb
