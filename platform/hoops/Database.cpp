/*
 * Holds the scene as a tree of segments under two top segments, the root and the include library,
 * and gives access to it by key or by path. Adding and deleting keep two indexes in step: m_keys,
 * from a key to its place, and m_includesOf, from a segment to the include items that name it.
 * While a recording runs, changes that pass Records are told to the ChangeRecord. The free
 * functions at the end work out what a segment inherits by walking its parents.
 */
#include "platform/hoops/Database.h"
#include "platform/faultpoint/FaultPoint.h"

#include "host/core/MessageText.h"
#include <new>

#include <algorithm>
#include <unordered_set>

namespace dorv::scenedb {

Database& Database::Instance() {
    static Database database;
    return database;
}

// Neither top segment has a parent, and that is what marks it: Delete, BringToFront and
// MoveSegment leave such a segment alone, and walks up the tree end there.
Database::Database() {
    m_root = std::make_unique<Segment>(NewKey(), "/", nullptr);
    m_library = std::make_unique<Segment>(NewKey(), "?include library", nullptr);
    m_keys[m_root->GetKey()] = KeyEntry{m_root.get(), {}, true};
    m_keys[m_library->GetKey()] = KeyEntry{m_library.get(), {}, true};
}

Segment* Database::FindSegment(Key key) const {
    auto it = m_keys.find(key);
    return it != m_keys.end() && it->second.isSegment ? it->second.segment : nullptr;
}

Item* Database::FindItem(Key key) const {
    auto it = m_keys.find(key);
    return it != m_keys.end() && !it->second.isSegment ? &*it->second.item : nullptr;
}

Segment* Database::OwnerOfItem(Key key) const {
    auto it = m_keys.find(key);
    return it != m_keys.end() && !it->second.isSegment ? it->second.segment : nullptr;
}

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
} // namespace

// Cuts a path into a start and steps without looking at the scene. "/a/../'b/c'" gives Start::Root
// and the steps a, up, b/c. The flag of a step is true only for an unquoted "..", so a quoted one
// is an ordinary name.
Result<Database::PathParts> Database::SplitPath(std::string_view path) {
    PathParts parts;
    std::string_view rest = Trim(path);
    if (rest.empty())
        return Error("empty segment name");
    if (rest.front() == '/') {
        parts.start = PathParts::Start::Root;
        rest.remove_prefix(1);
    } else if (rest.front() == '?') {
        size_t slash = rest.find('/');
        std::string alias = LowerCase(std::string(Trim(rest.substr(0, slash))));
        if (alias != "?include library" && alias != "?include_library")
            return Error("unknown segment alias " + DorvCore::QuoteForMessage(alias));
        parts.start = PathParts::Start::Library;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    size_t pos = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && IsBlank(rest[pos]))
            ++pos;
        std::string name;
        if (pos < rest.size() && (rest[pos] == '\'' || rest[pos] == '"')) {
            char quote = rest[pos++];
            bool closed = false;
            while (pos < rest.size()) {
                if (rest[pos] == quote) {
                    // A doubled quote stands for one quote character in the name: 'it''s' gives
                    // it's.
                    if (pos + 1 < rest.size() && rest[pos + 1] == quote) {
                        name += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                name += rest[pos++];
            }
            if (!closed)
                return Error("unterminated quote in " +
                             DorvCore::QuoteForMessage(std::string(path)));
            while (pos < rest.size() && IsBlank(rest[pos]))
                ++pos;
            if (pos < rest.size() && rest[pos] != '/')
                return Error("text after a quoted name in " +
                             DorvCore::QuoteForMessage(std::string(path)));
            if (name.empty())
                return Error("empty segment name in " +
                             DorvCore::QuoteForMessage(std::string(path)));
            parts.steps.emplace_back(name, false);
        } else {
            size_t end = rest.find('/', pos);
            std::string_view raw = Trim(rest.substr(
                pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
            pos = end == std::string_view::npos ? rest.size() : end;
            if (raw.empty()) {
                if (pos >= rest.size() && !parts.steps.empty())
                    break; // a trailing '/'
                if (pos >= rest.size() && parts.start != PathParts::Start::Open)
                    break;
                return Error("empty segment name in " +
                             DorvCore::QuoteForMessage(std::string(path)));
            }
            if (raw == "..")
                parts.steps.emplace_back("..", true);
            else if (raw != ".")
                parts.steps.emplace_back(std::string(raw), false);
        }
        if (pos < rest.size() && rest[pos] == '/')
            ++pos;
    }
    return parts;
}

// Walks the path step by step and, with create, makes missing children. Steps aren't cancelled
// beforehand: a/.. needs a to exist, or makes it. When a step fails, deepest holds the last
// segment reached and segments already made stay. When the path doesn't parse, deepest isn't
// written.
Result<Segment*> Database::Resolve(std::string_view path, bool create, Segment** deepest) {
    if (path == ".") {
        // The open segment, as most calls name it: nothing to split.
        Segment* open = Current() ? Current() : m_root.get();
        if (deepest)
            *deepest = open;
        return open;
    }
    const PathParts parts = TRY(SplitPath(path));
    Segment* segment = nullptr;
    switch (parts.start) {
    case PathParts::Start::Root:
        segment = m_root.get();
        break;
    case PathParts::Start::Library:
        segment = m_library.get();
        break;
    case PathParts::Start::Open:
        // With nothing open, or the open segment deleted since, a relative path starts at the
        // root.
        segment = Current();
        if (!segment)
            segment = m_root.get();
        break;
    }
    int depth = 0;
    for (const Segment* s = segment ? segment->Parent() : nullptr; s; s = s->Parent())
        ++depth;
    // The net depth is checked before the walk, so that a path ending too deep makes no segments
    // at all. From depth 2, ../x/y ends at 2 - 1 + 2 = 3.
    int steps = 0;
    for (const auto& step : parts.steps)
        steps += step.second ? -1 : 1;
    if (create && depth + steps > kMaxDepth)
        return Error("segments nest deeper than " + std::to_string(kMaxDepth));
    if (deepest)
        *deepest = segment;
    for (const auto& [name, up] : parts.steps) {
        if (up) {
            --depth;
            if (!segment->Parent())
                return Error("'..' above a top segment in " +
                             DorvCore::QuoteForMessage(std::string(path)));
            segment = segment->Parent();
            if (deepest)
                *deepest = segment;
            continue;
        }
        Segment* child = segment->FindChild(name);
        if (!child) {
            if (!create)
                return Error("no segment " + DorvCore::QuoteForMessage(std::string(path)));
            // Needed besides the check above: a path can go too deep on its way and come back up
            // by "..", which the net count doesn't show.
            if (depth >= kMaxDepth)
                return Error("segments nest deeper than " + std::to_string(kMaxDepth));
            child = &AddSegment(*segment, name);
        }
        segment = child;
        ++depth;
        if (deepest)
            *deepest = segment;
    }
    return segment;
}

// True when to is from itself or can be reached from it through subsegments and includes, in
// whatever mix. The seen set makes the walk end even if includes form a loop.
bool Database::Reaches(const Segment& from, const Segment& to) const {
    std::vector<const Segment*> pending = {&from};
    std::unordered_set<const Segment*> seen;
    while (!pending.empty()) {
        const Segment* s = pending.back();
        pending.pop_back();
        if (s == &to)
            return true;
        if (!seen.insert(s).second)
            continue;
        for (const Item& item : s->items)
            if (const auto* include = std::get_if<Include>(&item.geometry))
                if (const Segment* target = FindSegment(include->segment))
                    pending.push_back(target);
        for (const auto& child : s->Subsegments())
            pending.push_back(child.get());
    }
    return false;
}

// m_open holds keys, not pointers, so an open segment that was deleted gives null here instead of
// a dangling pointer.
Segment* Database::Current() const {
    return m_open.empty() ? nullptr : FindSegment(m_open.back());
}

bool Database::Pop() {
    if (m_open.empty())
        return false;
    m_open.pop_back();
    return true;
}

bool Database::IsOpen(const Segment& segment) const {
    for (Key key : m_open)
        for (const Segment* s = FindSegment(key); s; s = s->Parent())
            if (s == &segment)
                return true;
    return false;
}

// The fault point comes before any change, so a refusal leaves the scene as it was. No check is
// made for a child of the same name; Resolve has looked for one before it calls.
Segment& Database::AddSegment(Segment& parent, const std::string& name) {
    if (!faultpoint::Allow("segment"))
        throw std::bad_alloc();
    Segment& child = parent.AddChild(std::make_unique<Segment>(NewKey(), name, &parent));
    m_keys[child.GetKey()] = KeyEntry{&child, {}, true};
    if (Records(child))
        m_recording->NoteSegmentMade(child);
    return child;
}

Item& Database::AddItem(Segment& segment, Geometry geometry) {
    if (!faultpoint::Allow(std::holds_alternative<Image>(geometry) ? "image" : "geometry"))
        throw std::bad_alloc();
    segment.items.push_back(Item{NewKey(), std::move(geometry)});
    auto it = std::prev(segment.items.end());
    RegisterItem(segment, it);
    if (Records(segment))
        m_recording->NoteItemMade(segment, *it);
    return *it;
}

// m_includesOf leads back from a segment to the includes that name it, so that RemoveIncludesOf
// finds them without searching the scene.
void Database::RegisterItem(Segment& owner, std::list<Item>::iterator item) {
    m_keys[item->key] = KeyEntry{&owner, item, false};
    if (const auto* include = std::get_if<Include>(&item->geometry))
        m_includesOf[include->segment].insert(item->key);
}

void Database::Register(Segment& segment) {
    m_keys[segment.GetKey()] = KeyEntry{&segment, {}, true};
    for (auto it = segment.items.begin(); it != segment.items.end(); ++it)
        RegisterItem(segment, it);
    for (const auto& child : segment.Subsegments())
        Register(*child);
}

// Must run while the item is still alive, as it reads its key and geometry. A set that runs empty
// is dropped from m_includesOf.
void Database::Forget(const Item& item) {
    m_keys.erase(item.key);
    if (const auto* include = std::get_if<Include>(&item.geometry)) {
        auto it = m_includesOf.find(include->segment);
        if (it != m_includesOf.end()) {
            it->second.erase(item.key);
            if (it->second.empty())
                m_includesOf.erase(it);
        }
    }
}

void Database::Unregister(Segment& segment) {
    m_keys.erase(segment.GetKey());
    for (const Item& item : segment.items)
        Forget(item);
    for (const auto& child : segment.Subsegments())
        Unregister(*child);
}

// The keys are copied out first: each Delete goes through Forget, which changes the very set being
// read and may erase it from the map.
void Database::RemoveIncludesOf(const std::vector<Key>& segments) {
    std::vector<Key> doomed;
    for (Key segment : segments) {
        auto it = m_includesOf.find(segment);
        if (it == m_includesOf.end())
            continue;
        doomed.insert(doomed.end(), it->second.begin(), it->second.end());
    }
    m_lastDeleteVisits += doomed.size();
    for (Key key : doomed)
        Delete(key);
}

namespace {
void CollectKeys(const Segment& segment, std::vector<Key>& keys) {
    keys.push_back(segment.GetKey());
    for (const auto& child : segment.Subsegments())
        CollectKeys(*child, keys);
}
} // namespace

// Removes an item, or a segment with its whole tree and the includes that name a segment of that
// tree. Unknown keys and top segments are left alone. For a segment, m_lastDeleteVisits becomes
// the segments removed plus the includes found: a segment with two below it and two includes
// elsewhere counts 3 + 2 = 5.
void Database::Delete(Key key) {
    auto it = m_keys.find(key);
    if (it == m_keys.end())
        return;
    // A copy, because Forget erases the entry it came from.
    KeyEntry entry = it->second;
    if (!entry.isSegment) {
        if (!HoldItem(*entry.segment, entry.item)) {
            Forget(*entry.item);
            entry.segment->items.erase(entry.item);
        }
        return;
    }
    Segment* segment = entry.segment;
    Segment* parent = segment->Parent();
    if (!parent)
        return;
    std::vector<Key> removed;
    CollectKeys(*segment, removed);
    m_lastDeleteVisits = removed.size();
    // Kept when its parent's changes are (one the step made leaves no trace when it goes).
    const bool recorded = Records(*parent) && (!m_filter || m_filter(*segment));
    // The place among the siblings has to be read before the segment leaves its parent.
    const Segment* after = parent->After(*segment);
    Unregister(*segment);
    std::unique_ptr<Segment> gone = parent->RemoveChild(*segment);
    if (recorded)
        m_recording->NoteSegmentGone(*parent, std::move(gone), after);
    // Unregister has already dropped the includes inside the removed tree from m_includesOf, so
    // only includes elsewhere are deleted here and the removed tree stays whole.
    RemoveIncludesOf(removed);
}

void Database::BringToFront(Segment& child) {
    Segment* parent = child.Parent();
    if (!parent)
        return;
    if (Records(child))
        m_recording->NoteMove(*parent, child, parent->After(child));
    parent->BringToFront(child);
}

// Splicing moves list nodes without copying, so the iterators in m_keys stay valid and only the
// owner changes. m_includesOf needs no update, as it doesn't name the owner.
void Database::MoveItems(Segment& from, Segment& into) {
    for (auto it = from.items.begin(); it != from.items.end(); ++it)
        m_keys[it->key].segment = &into;
    into.items.splice(into.items.end(), from.items);
}

// Refuses a top segment, a name the new parent already has (which covers a move to the present
// parent), and a parent that is the segment itself or lies below it, which would close a loop. The
// key stays valid, as the Segment object itself is handed over.
bool Database::MoveSegment(Segment& segment, Segment& parent) {
    Segment* old = segment.Parent();
    if (!old || parent.FindChild(segment.Name()))
        return false;
    for (const Segment* s = &parent; s; s = s->Parent())
        if (s == &segment)
            return false;
    parent.AddChild(old->RemoveChild(segment));
    return true;
}

// Empties the target, then moves the source's contents into it; the target keeps its own key and
// name. The source must not lie below the target, or the first step would delete it.
void Database::TakeContents(Segment& target, Segment& source) {
    RemoveSubsegments(target);
    RemoveItems(target, [](const Item&) { return true; });
    target.attributes = std::move(source.attributes);
    target.textures = std::move(source.textures);
    source.attributes.Clear();
    source.textures.clear();
    MoveItems(source, target);
    // Gathered first, because MoveSegment changes the list of children being read.
    std::vector<Segment*> children;
    for (const auto& child : source.Subsegments())
        children.push_back(child.get());
    for (Segment* child : children)
        MoveSegment(*child, target);
}

// Only the address of the record is kept, so it must stay in place until StopRecording. An empty
// filter lets every segment through.
void Database::StartRecording(ChangeRecord& record, RecordFilter filter) {
    m_recording = &record;
    m_filter = std::move(filter);
}

void Database::StopRecording() {
    if (m_recording)
        m_recording->Finish();
    m_recording = nullptr;
    m_filter = nullptr;
}

// Looks up to the top, since being made in the step counts for everything below: if the step made
// A, changes in A/B are not noted. The filter is asked about the segment alone, not its ancestors.
bool Database::Records(const Segment& segment) const {
    if (!m_recording || (m_filter && !m_filter(segment)))
        return false;
    for (const Segment* s = &segment; s; s = s->Parent())
        if (m_recording->Made(s->GetKey()))
            return false;
    return true;
}

// Has to be called before the attributes change, as the record keeps the values found at this
// moment.
void Database::Touch(Segment& segment) {
    if (Records(segment))
        m_recording->NoteAttributes(segment);
}

// The edit count goes up whether or not a recording runs. As with Touch, the call belongs before
// the change.
void Database::TouchItem(Key item) {
    auto it = m_keys.find(item);
    if (it == m_keys.end() || it->second.isSegment)
        return;
    ++it->second.item->edits;
    if (Records(*it->second.segment))
        m_recording->NoteGeometry(*it->second.item);
}

// On false nothing has happened and the caller removes the item itself. On true it is out of the
// indexes and the owner's list: either held by the record or, if NoteItemGone declined it,
// destroyed.
bool Database::HoldItem(Segment& owner, std::list<Item>::iterator item) {
    if (!Records(owner))
        return false;
    Forget(*item);
    if (!m_recording->NoteItemGone(owner, item))
        owner.items.erase(item);
    return true;
}

void Database::RemoveSubsegments(Segment& segment) {
    std::vector<Key> children;
    for (const auto& child : segment.Subsegments())
        children.push_back(child->GetKey());
    for (Key key : children)
        Delete(key);
}

// Recording stops first, so that clearing the scene isn't noted. The two top segments stay and
// keep their keys.
void Database::Reset() {
    StopRecording();
    for (Segment* top : {m_root.get(), m_library.get()}) {
        RemoveSubsegments(*top);
        RemoveItems(*top, [](const Item&) { return true; });
        top->attributes.Clear();
        top->textures.clear();
    }
    m_open.clear();
    m_searches.clear();
    m_journal.Clear();
    m_errors.Clear();
}

Camera NetCamera(const Segment& segment) {
    for (const Segment* s = &segment; s; s = s->Parent())
        if (s->attributes.camera)
            return *s->attributes.camera;
    return Camera{};
}

Window NetWindow(const Segment& segment) {
    for (const Segment* s = &segment; s; s = s->Parent())
        if (s->attributes.window)
            return *s->attributes.window;
    return Window{};
}

// A segment that sets the kind but not this channel doesn't end the search, so the channels of one
// kind may come from different levels.
std::optional<ColorValue> NetColor(const Segment& segment, const std::string& kind,
                                   const std::string& channel) {
    for (const Segment* s = &segment; s; s = s->Parent()) {
        auto k = s->attributes.color.find(kind);
        if (k == s->attributes.color.end())
            continue;
        auto c = k->second.find(channel);
        if (c != k->second.end())
            return c->second;
    }
    return std::nullopt;
}

std::optional<std::string> NetOption(const Segment& segment, OptionMap Attributes::*attribute,
                                     const std::string& name) {
    for (const Segment* s = &segment; s; s = s->Parent()) {
        const OptionMap& options = s->attributes.*attribute;
        auto it = options.find(name);
        if (it != options.end())
            return it->second;
    }
    return std::nullopt;
}

// Looks for the words anywhere in the value, so a list that has visibility among others counts
// too.
bool LocksVisibility(const Segment& segment) {
    auto it = segment.attributes.rendering.find("attribute lock");
    if (it == segment.attributes.rendering.end())
        return false;
    return it->second == "on" || it->second.find("visibility") != std::string::npos ||
           it->second.find("everything") != std::string::npos;
}

// Works from the top down, because a lock higher up must beat settings below it. The locking
// segment's own setting still counts: top "on", middle "off" with a lock, bottom "on" gives false.
// With no setting at all the kind is visible.
bool NetVisible(const Segment& segment, const std::string& kind) {
    std::vector<const Segment*> chain;
    for (const Segment* s = &segment; s; s = s->Parent())
        chain.push_back(s);
    bool visible = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto found = (*it)->attributes.visibility.find(kind);
        if (found != (*it)->attributes.visibility.end())
            visible = found->second == "on";
        if (LocksVisibility(**it))
            return visible;
    }
    return visible;
}

// Only the name asked for is lower-cased, so a texture is found just when it is stored under a
// lower-case name.
const Texture* FindTexture(const Segment& segment, const std::string& name) {
    std::string lower = LowerCase(name);
    for (const Segment* s = &segment; s; s = s->Parent()) {
        auto it = s->textures.find(lower);
        if (it != s->textures.end())
            return &it->second;
    }
    return nullptr;
}

namespace {
// Searches from the back, so of several images with one name the last in the list is taken. The
// caller passes the name in lower case.
const Item* LastImageNamed(const Segment& segment, const std::string& lower) {
    for (auto it = segment.items.rbegin(); it != segment.items.rend(); ++it)
        if (const auto* image = std::get_if<Image>(&it->geometry))
            if (LowerCase(image->name) == lower)
                return &*it;
    return nullptr;
}

const Item* ImageInTree(const Segment& segment, const std::string& lower) {
    if (const Item* image = LastImageNamed(segment, lower))
        return image;
    for (const auto& child : segment.Subsegments())
        if (const Item* image = ImageInTree(*child, lower))
            return image;
    return nullptr;
}

// On the way up only images directly in each segment count. The include library is searched last
// and as a whole tree, so an image found on the way hides one of the same name there.
const Item* SourceItem(const Segment& segment, const std::string& source) {
    std::string lower = LowerCase(source);
    for (const Segment* s = &segment; s; s = s->Parent())
        if (const Item* image = LastImageNamed(*s, lower))
            return image;
    return ImageInTree(Database::Instance().IncludeLibrary(), lower);
}
} // namespace

const Image* FindTextureSource(const Segment& segment, const std::string& source) {
    const Item* item = SourceItem(segment, source);
    return item ? &std::get<Image>(item->geometry) : nullptr;
}

Key FindTextureSourceKey(const Segment& segment, const std::string& source) {
    const Item* item = SourceItem(segment, source);
    return item ? item->key : 0;
}

// An image key of 0 means the source is looked up by name. Any other key is final: if it no longer
// names an image, the result is null and the name isn't tried.
const Image* TextureImage(const Segment& owner, const Texture& texture) {
    if (texture.image == 0)
        return FindTextureSource(owner, texture.Source());
    const Item* item = Database::Instance().FindItem(texture.image);
    return item ? std::get_if<Image>(&item->geometry) : nullptr;
}

} // namespace dorv::scenedb
