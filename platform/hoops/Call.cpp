/*
 * Writes a C interface call to the journal as one line and gives entry points shared segment
 * lookups. A failed lookup reports under the call's name and returns null, so callers only test
 * the pointer.
 */
#include "platform/hoops/Call.h"

namespace dorv::scenedb {

Call::Call(const char* name, std::initializer_list<std::string> args)
    : db(Database::Instance()), function(name) {
    try {
        Record(args.begin(), args.end());
    } catch (...) {
        // A journal line that cannot be made is dropped; the call still runs.
    }
}

// Wanted is asked here too because the initializer_list constructor does not ask it. Name F with
// arguments a and b gives F(a, b); with none it gives F().
void Call::Record(const std::string* first, const std::string* last) {
    Journal& journal = db.GetJournal();
    if (!journal.Wanted())
        return;
    const char* name = function;
    std::string line = name;
    line += '(';
    for (const std::string* arg = first; arg != last; ++arg) {
        if (arg != first)
            line += ", ";
        line += *arg;
    }
    line += ')';
    journal.Record(std::move(line));
}

Segment* Call::Open() {
    Segment* segment = db.Current();
    if (!segment)
        Fail("no segment is open");
    return segment;
}

Segment* Call::SegmentByKey(long long key) {
    Segment* segment = db.FindSegment(key);
    // A key that belongs to an item gets a different message from one that names nothing.
    if (!segment)
        Fail(db.FindItem(key) ? "key " + std::to_string(key) + " is not a segment"
                              : "invalid key " + std::to_string(key));
    return segment;
}

Segment* Call::SegmentByPath(const char* path) {
    if (!path) {
        Fail("no segment name");
        return nullptr;
    }
    const Result<Segment*> segment = db.Resolve(path, false);
    return Succeeded(segment) ? segment.Value() : nullptr;
}

} // namespace dorv::scenedb
