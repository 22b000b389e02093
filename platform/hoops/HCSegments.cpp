// Segments: opening, closing, deleting, flushing, existence, key status, includes, order and
// contents search.

#include "host/hoops/HC.h"
#include "platform/hoops/Call.h"
#include "platform/hoops/ContentFilter.h"

#include <cstring>

using namespace dorv::scenedb;

namespace {

// False, with the call failed, when the filter is missing or does not parse.
bool ParseFilter(Call& call, const char* filter, ContentFilter& parsed) {
    // A null filter is caught before it reaches the parser. The caller's parsed object is assigned
    // only on success, so after a failure it still holds what it held before.
    if (!filter) {
        call.Fail("no filter");
        return false;
    }
    dorv::Result<ContentFilter> result = ParseContentFilter(filter);
    if (!call.Succeeded(result))
        return false;
    parsed = std::move(result).Value();
    return true;
}

// The existing segment and the parsed filter of a contents call; null when either fails.
Segment* SegmentAndFilter(Call& call, const char* segment, const char* filter,
                          ContentFilter& parsed) {
    // The path is resolved before the filter is parsed, so when both are bad it is the segment
    // that gets reported.
    Segment* target = call.SegmentByPath(segment);
    return target && ParseFilter(call, filter, parsed) ? target : nullptr;
}

} // namespace

extern "C" {

HC_KEY HC_Open_Segment(const char* segment) {
    Call call("HC_Open_Segment", [&] { return CallArgs{QuoteArg(segment)}; });
    return call.Run([&]() -> HC_KEY {
        if (!segment) {
            call.Fail("no segment name");
            return 0;
        }
        const dorv::Result<Segment*> found = call.db.Resolve(segment, true);
        if (!call.Succeeded(found))
            return 0;
        // Opening pushes onto the database's stack of open segments, and HC_Close_Segment pops it.
        // Opens therefore nest, and each successful one needs its own close; a failed open pushes
        // nothing and must not be closed.
        call.db.Push(*found.Value());
        return found.Value()->GetKey();
    });
}

void HC_Open_Segment_By_Key(HC_KEY key) {
    Call call("HC_Open_Segment_By_Key", [&] { return CallArgs{KeyArg(key)}; });
    RunVoid(call, [&] {
        if (Segment* segment = call.SegmentByKey(key))
            call.db.Push(*segment);
    });
}

void HC_Close_Segment(void) {
    Call call("HC_Close_Segment", {});
    // Pop gives false when there is nothing to close, which is reported as an error rather than
    // ignored.
    if (!call.db.Pop())
        call.Fail("no segment is open");
}

void HC_Delete_By_Key(HC_KEY key) {
    Call call("HC_Delete_By_Key", [&] { return CallArgs{KeyArg(key)}; });
    RunVoid(call, [&] {
        // One key space serves segments and geometry, so validity is tested first. The extra rules
        // below apply only when the key turns out to be a segment; other valid keys go straight to
        // Delete.
        if (!call.db.IsValid(key)) {
            call.Fail("invalid key " + std::to_string(key));
            return;
        }
        if (Segment* segment = call.db.FindSegment(key)) {
            if (!segment->Parent()) {
                call.Fail("a top segment cannot be deleted");
                return;
            }
            if (call.db.IsOpen(*segment)) {
                call.Fail("segment " + segment->Path() + " is open");
                return;
            }
        }
        call.db.Delete(key);
    });
}

void HC_Flush_Contents(const char* segment, const char* filter) {
    Call call("HC_Flush_Contents", [&] { return CallArgs{QuoteArg(segment), QuoteArg(filter)}; });
    RunVoid(call, [&] {
        ContentFilter parsed;
        Segment* target = SegmentAndFilter(call, segment, filter, parsed);
        if (!target)
            return;
        // All subsegments are checked before anything is removed, so one open child refuses the
        // whole flush and leaves items, attributes and textures in place.
        if (parsed.segments)
            for (const auto& child : target->Subsegments())
                if (call.db.IsOpen(*child)) {
                    call.Fail("subsegment " + child->Path() + " is open");
                    return;
                }
        call.db.RemoveItems(*target, [&](const Item& item) { return parsed.Matches(item); });
        if (parsed.segments)
            call.db.RemoveSubsegments(*target);
        // Attributes and textures are cleared directly on the segment, so the database is told
        // here. Items and subsegments are removed through its own methods.
        if (parsed.attributes || parsed.textures)
            call.db.Touch(*target);
        if (parsed.attributes)
            target->attributes.Clear();
        if (parsed.textures)
            target->textures.clear();
    });
}

int HC_Show_Existence(const char* filter) {
    Call call("HC_Show_Existence", [&] { return CallArgs{QuoteArg(filter)}; });
    return call.Run([&]() -> int {
        Segment* open = call.Open();
        if (!open)
            return 0;
        ContentFilter parsed;
        if (!ParseFilter(call, filter, parsed))
            return 0;
        // Adds up what the filter covers directly in the open segment, without descending: 3
        // matching items, 2 subsegments and 1 texture give 6. A result of 0 can also mean that the
        // call failed.
        int count = 0;
        for (const Item& item : open->items)
            count += parsed.Matches(item);
        if (parsed.segments)
            count += static_cast<int>(open->Subsegments().size());
        if (parsed.attributes)
            count += open->attributes.Count();
        if (parsed.textures)
            count += static_cast<int>(open->textures.size());
        return count;
    });
}

void HC_Show_Key_Status(HC_KEY key, char* status) {
    Call call("HC_Show_Key_Status", [&] { return CallArgs{KeyArg(key), "out"}; });
    if (!status) {
        call.Fail("no place for the status");
        return;
    }
    // A bad key is an answer here, not an error. The longer word, "invalid", takes 8 bytes with
    // its terminator.
    std::strcpy(status, call.db.IsValid(key) ? "valid" : "invalid");
}

HC_KEY HC_Include_Segment_By_Key(HC_KEY key) {
    Call call("HC_Include_Segment_By_Key", [&] { return CallArgs{KeyArg(key)}; });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        Segment* target = open ? call.SegmentByKey(key) : nullptr;
        if (!target)
            return 0;
        // Refuses an include that would lead back to the open segment: if B already includes A, B
        // cannot be included while A is open. Without this, a walk that follows includes might
        // never end.
        if (call.db.Reaches(*target, *open)) {
            call.Fail("including " + target->Path() + " in " + open->Path() +
                      " would make a cycle");
            return 0;
        }
        // The include stores only the target's key, and the key returned is that of the new
        // include item, not of the segment it refers to.
        return call.db.AddItem(*open, Include{key}).key;
    });
}

void HC_Bring_To_Front(const char* segment) {
    Call call("HC_Bring_To_Front", [&] { return CallArgs{QuoteArg(segment)}; });
    RunVoid(call, [&] {
        Segment* target = call.SegmentByPath(segment);
        if (!target)
            return;
        if (!target->Parent()) {
            call.Fail("a top segment has no siblings");
            return;
        }
        call.db.BringToFront(*target);
    });
}

void HC_Begin_Contents_Search(const char* segment, const char* filter) {
    Call call("HC_Begin_Contents_Search", [&] {
        return CallArgs{QuoteArg(segment), QuoteArg(filter)};
    });
    auto& searches = call.db.Searches();
    // A failed begin still opens an (empty) search, so that its end stays balanced.
    searches.emplace_back();
    RunVoid(call, [&] {
        ContentFilter parsed;
        Segment* target = SegmentAndFilter(call, segment, filter, parsed);
        if (!target)
            return;
        // Takes a snapshot of type words and keys, items first and then subsegments. As no
        // pointers are kept, the segment may change while the search is read; HC_Find_Contents
        // tests each key again.
        auto& found = searches.back();
        for (const Item& item : target->items)
            if (parsed.Matches(item))
                found.emplace_back(TypeName(item.geometry), item.key);
        if (parsed.segments)
            for (const auto& child : target->Subsegments())
                found.emplace_back("segment", child->GetKey());
    });
}

int HC_Find_Contents(char* type, HC_KEY* key) {
    Call call("HC_Find_Contents", [&] { return CallArgs{"out", "out"}; });
    auto& searches = call.db.Searches();
    if (searches.empty()) {
        call.Fail("no contents search is active");
        return 0;
    }
    // Only the innermost search is read, and each result is removed as it is handed out. Returns 1
    // with a result, or 0 once the list has run out.
    auto& found = searches.back();
    while (!found.empty()) {
        // Copies the pair, because pop_front destroys the element that a reference would refer to.
        auto [word, next] = found.front();
        found.pop_front();
        if (!call.db.IsValid(next))
            continue; // deleted since the search began
        if (type)
            std::strcpy(type, word.c_str());
        if (key)
            *key = next;
        return 1;
    }
    return 0;
}

void HC_End_Contents_Search(void) {
    Call call("HC_End_Contents_Search", {});
    if (call.db.Searches().empty()) {
        call.Fail("no contents search is active");
        return;
    }
    // Drops the innermost search with any results still unread; an enclosing search then carries
    // on where it stopped.
    call.db.Searches().pop_back();
}

} // extern "C"
