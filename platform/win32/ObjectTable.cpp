/*
 * Keeps kernel and GDI objects in two separate tables built on first use, so that a handle from
 * one is unknown to the other.
 */
#include "platform/win32/ObjectTable.h"
#include "platform/win32/Diagnostics.h"

namespace dorv::win32 {

void* ObjectTable::add(std::unique_ptr<TableObject> object) {
    void* handle = object.get();
    std::lock_guard lock(mutex_);
    objects_.emplace(handle, std::move(object));
    return handle;
}

bool ObjectTable::remove(const void* handle) {
    // Declared outside the locked scope, so that the object's destructor runs after the mutex is
    // free and may use the table itself.
    std::unique_ptr<TableObject> doomed;
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end())
            return false;
        doomed = std::move(it->second);
        objects_.erase(it);
    }
    return true;
}

ObjectTable& KernelObjects() {
    static ObjectTable table;
    return table;
}

ObjectTable& GdiObjectTable() {
    static ObjectTable table;
    return table;
}

std::size_t LiveKernelObjects() {
    return KernelObjects().count();
}

} // namespace dorv::win32
