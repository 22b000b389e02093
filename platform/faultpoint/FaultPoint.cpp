/*
 * Keeps one hook in an atomic; Allow loads it once, so its null test and call use the same
 * pointer.
 */
#include "platform/faultpoint/FaultPoint.h"

#include <atomic>

namespace dorv::faultpoint {

namespace {
std::atomic<Hook> installed{nullptr};
}

Hook SetHook(Hook hook) {
    return installed.exchange(hook);
}

bool Allow(const char* what) {
    const Hook hook = installed.load(std::memory_order_relaxed);
    return hook == nullptr || hook(what);
}

} // namespace dorv::faultpoint
