/*
 * Registers objects under their own addresses, in one table for kernel objects and another for GDI
 * objects, so a handle of one kind is unknown to the other.
 */
#include "platform/win32/ObjectTable.h"
#include "platform/win32/Diagnostics.h"

namespace dorv::win32 {

void* ObjectTable::add(std::unique_ptr<TableObject> object) {
    void* handle = object.get();
    std::lock_guard lock(m_mutex);
    m_objects.emplace(handle, std::move(object));
    return handle;
}

bool ObjectTable::remove(const void* handle) {
    // Declared outside the locked block so that the destructor runs after the mutex is released
    // and may use the table itself.
    std::unique_ptr<TableObject> doomed;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(handle);
        if (it == m_objects.end())
            return false;
        doomed = std::move(it->second);
        m_objects.erase(it);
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
