#pragma once

// What every HC_ entry point does first: record itself in the journal, then run its body with
// errors reported under its name and no exception leaving the C interface. The arguments are
// rendered only when the journal wants the line:
//
//   Call call("HC_Open_Segment", [&] { return CallArgs{QuoteArg(segment)}; });

#include "platform/base/Result.h"
#include "platform/hoops/Database.h"

#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace dorv::scenedb {

using CallArgs = std::vector<std::string>;

class Call {
public:
    Call(const char* function, std::initializer_list<std::string> args);
    // args() gives the argument renderings; it runs only when the line is wanted.
    template <class Args>
    requires std::is_invocable_r_v<CallArgs, Args> Call(const char* name, Args args)
        : db(Database::Instance()), function(name) {
        if (!db.GetJournal().Wanted())
            return;
        try {
            const CallArgs rendered = args();
            Record(rendered.data(), rendered.data() + rendered.size());
        } catch (...) {
            // A journal line that cannot be made is dropped; the call still runs.
        }
    }

    Database& db;
    const char* function;

    void Fail(const std::string& message) { db.GetErrors().Report(function, message); }
    void Fail(const dorv::Error& error) { Fail(error.Reason()); }
    // Whether result holds a value; reports its error under the call's name otherwise.
    template <class T> bool Succeeded(const Result<T>& result) {
        if (!result)
            Fail(result.GetError());
        return result.HasValue();
    }
    // The open segment, or null after reporting that none is open.
    Segment* Open();
    // A live segment by key, or null after reporting a bad key.
    Segment* SegmentByKey(long long key);
    // The existing segment a path names, or null after reporting why there is none.
    Segment* SegmentByPath(const char* path);

    // Runs body, turning exceptions into error reports; returns fallback after a failure.
    template <class Body, class R = decltype(std::declval<Body>()())>
    R Run(Body body, R fallback = R()) {
        try {
            return body();
        } catch (const std::bad_alloc&) {
            Fail("out of memory");
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        return fallback;
    }

private:
    void Record(const std::string* first, const std::string* last);
};

// Runs a body returning nothing.
template <class Body> void RunVoid(Call& call, Body body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        call.Fail("out of memory");
    } catch (const std::exception& e) {
        call.Fail(e.what());
    }
}

} // namespace dorv::scenedb
