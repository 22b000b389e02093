// Registry of live handles: a handle is valid only while its object is registered, so a
// stale or foreign handle is refused instead of dereferenced.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace dorv::win32 {

class TableObject {
public:
    virtual ~TableObject() = default;
};

class ObjectTable {
public:
    // Takes ownership; the object's address becomes its handle.
    void* add(std::unique_ptr<TableObject> object);
    // The object behind a handle if it is live and of type T, else null.
    template <class T> T* find(const void* handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(handle);
        return it == m_objects.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    // Unregisters and destroys; false when the handle is not live.
    bool remove(const void* handle);
    std::size_t count() {
        std::lock_guard lock(m_mutex);
        return m_objects.size();
    }

private:
    std::mutex m_mutex;
    std::unordered_map<const void*, std::unique_ptr<TableObject>> m_objects;
};

ObjectTable& KernelObjects();
ObjectTable& GdiObjectTable();

} // namespace dorv::win32
