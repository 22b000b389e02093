// The script heap: sized from the memory limit, and one clear error when it runs out.
#include "platform/script/EngineImpl.h"

#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/MemoryCallbacks.h>
#include <js/String.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <malloc.h>

namespace dorv::script {

namespace {

constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;
// The engine counts its heap in 32 bits.
constexpr std::size_t kEngineHeapMost = UINT32_MAX;
// What an entry gets beyond a full heap, so that it can drop what fills it.
constexpr std::size_t kHeadroom = 32 * kMegabyte;

// Called where the engine runs out, before anything unwinds; it must not allocate.
void OnOutOfMemory(JSContext* cx, void* data) {
    auto& place = static_cast<ScriptEngine::Impl*>(data)->outOfMemory;
    if (place.happened)
        return; // the first place of a run is the one that counts
    place.happened = true;
    place.file[0] = '\0';
    JS::AutoFilename file;
    unsigned line = 0;
    unsigned column = 0;
    if (JS::DescribeScriptedCaller(cx, &file, &line, &column) && file.get() &&
        std::strcmp(file.get(), "<kernel>") != 0) {
        std::strncpy(place.file, file.get(), sizeof place.file - 1);
        place.file[sizeof place.file - 1] = '\0';
        place.line = line;
        place.column = column + 1;
    }
}

// The heap's chunks in use (JSGC_BYTES counts in 32 bits, and a full heap has 4 GB).
std::size_t HeapBytes(JSContext* cx) {
    const std::size_t chunks = JS_GetGCParameter(cx, JSGC_TOTAL_CHUNKS);
    const std::size_t unused = JS_GetGCParameter(cx, JSGC_UNUSED_CHUNKS);
    return (chunks - std::min(chunks, unused)) * JS_GetGCParameter(cx, JSGC_CHUNK_BYTES);
}

void SetHeapCap(JSContext* cx, std::size_t bytes) {
    JS_SetGCParameter(cx, JSGC_MAX_BYTES, static_cast<uint32_t>(std::min(bytes, kEngineHeapMost)));
}

// A collection during a run that leaves the heap more than 90% full: the script is out of
// memory (the next collections would free ever less for ever more time), which it learns at its
// next interrupt check.
void OnCollected(JSContext* cx, JSGCStatus status, JS::GCReason, void* data) {
    auto& impl = *static_cast<ScriptEngine::Impl*>(data);
    if (status != JSGC_END || impl.runDepth == 0 || impl.ownCode)
        return;
    if (HeapBytes(cx) > impl.heapCap / 10 * 9) {
        impl.heapExhausted = true;
        JS_RequestInterruptCallback(cx);
    }
}

} // namespace

void ScriptEngine::Impl::ConfigureHeap() {
    // Collections start at the cap at the latest (not below it by a margin, where a full heap
    // would be collected at every allocation), and one that leaves the heap nearly full ends
    // the run (OnCollected); a collection at the cap may always be tried.
    JS_SetGCParameter(cx, JSGC_SMALL_HEAP_INCREMENTAL_LIMIT, 100);
    JS_SetGCParameter(cx, JSGC_LARGE_HEAP_INCREMENTAL_LIMIT, 100);
    JS_SetGCParameter(cx, JSGC_MIN_LAST_DITCH_GC_PERIOD, 0);
    JS_SetGCCallback(cx, &OnCollected, this);
    JS::SetOutOfMemoryCallback(cx, &OnOutOfMemory, this);
    SetHeapLimit(0);
}

bool ScriptEngine::Impl::ThrowIfHeapExhausted() {
    if (!heapExhausted || ownCode)
        return false;
    heapExhausted = false;
    JS_ReportOutOfMemory(cx);
    return true;
}

void ScriptEngine::Impl::SetHeapLimit(std::size_t bytes) {
    heapLimit = bytes == 0 ? kEngineHeapMost : std::min(bytes, kEngineHeapMost);
    heapCap = heapLimit;
    SetHeapCap(cx, heapCap);
}

void ScriptEngine::Impl::SizeHeapForRun() {
    outOfMemory.happened = false;
    heapExhausted = false;
    std::size_t cap = heapLimit;
    if (memoryFull)
        cap = std::max(cap, std::min(HeapBytes(cx) + kHeadroom, kEngineHeapMost));
    if (cap != heapCap) {
        heapCap = cap;
        SetHeapCap(cx, cap);
    }
}

void ScriptEngine::Impl::RecoverAfterRun(bool outOfMemoryRun) {
    if (!outOfMemoryRun && !memoryFull)
        return;
    // What the run held goes back to the system, so that the next one starts below the limits.
    JS_GC(cx);
    malloc_trim(0);
    const std::size_t resident = watchdog->MemoryLimit();
    memoryFull = HeapBytes(cx) + kHeadroom > heapLimit ||
                 (resident != 0 && Watchdog::ResidentBytes() > resident / 10 * 9);
}

bool ScriptEngine::Impl::IsOutOfMemory(JS::HandleValue error) {
    bool same = false;
    return outOfMemory.happened && error.isString() &&
           JS_StringEqualsAscii(cx, error.toString(), "out of memory", &same) && same;
}

ScriptResult ScriptEngine::Impl::OutOfMemoryFailure() {
    ScriptResult result;
    result.ok = false;
    const std::size_t limit = (heapLimit + kMegabyte / 2) / kMegabyte;
    std::string text =
        HeapBytes(cx) >= heapCap / 10 * 9
            ? "out of memory: the script heap reached its limit of " + std::to_string(limit) + " MB"
            : std::string("out of memory: the script engine could not allocate "
                          "the memory it needed");
    if (outOfMemory.happened && outOfMemory.file[0] != '\0')
        text = std::string(outOfMemory.file) + ":" + std::to_string(outOfMemory.line) + ":" +
               std::to_string(outOfMemory.column) + ": " + text;
    result.message = text;
    return result;
}

} // namespace dorv::script
