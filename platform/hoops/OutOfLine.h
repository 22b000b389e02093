/*
 * Holds at most one T behind a unique_ptr, and the null pointer is itself the empty state, so no
 * separate flag can disagree with it. Construction and assignment from a T, a std::optional or
 * another OutOfLine all end in that pointer: copying allocates a new T, moving hands the pointer
 * over. Assignment from a plain value goes through Put, which reuses the object already held.
 * Comparison treats two empty holders as equal and an empty one as unequal to a value.
 */
#pragma once

// An optional value kept on the heap: a pointer's size while empty, for attributes that few
// segments set. It reads and assigns as std::optional does; a copy copies the value.
//
//   OutOfLine<Camera> camera;
//   camera = Camera{};
//   if (camera) use(camera->position);

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace dorv::scenedb {

template <class T> class OutOfLine {
public:
    OutOfLine() = default;
    OutOfLine(std::nullopt_t) {}
    OutOfLine(const T& value) : m_value(std::make_unique<T>(value)) {}
    OutOfLine(T&& value) : m_value(std::make_unique<T>(std::move(value))) {}
    OutOfLine(const std::optional<T>& value)
        : m_value(value ? std::make_unique<T>(*value) : nullptr) {}
    OutOfLine(const OutOfLine& other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    OutOfLine(OutOfLine&&) noexcept = default;
    ~OutOfLine() = default;

    // The copy is made before the old object is released, so a copy that throws leaves this holder
    // unchanged. The held object is replaced, not assigned to, so pointers into the old one do not
    // survive.
    OutOfLine& operator=(const OutOfLine& other) {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    // The source ends up empty, and the T keeps its address under the new owner.
    OutOfLine& operator=(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(std::nullopt_t) {
        m_value.reset();
        return *this;
    }
    OutOfLine& operator=(const T& value) { return Put(value); }
    OutOfLine& operator=(T&& value) { return Put(std::move(value)); }
    OutOfLine& operator=(const std::optional<T>& value) {
        if (value)
            return Put(*value);
        m_value.reset();
        return *this;
    }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Unchecked, as operator-> is: the holder must not be empty. value() is the accessor that
    // throws instead.
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    const T& value() const {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    template <class U> T value_or(U&& fallback) const {
        return m_value ? *m_value : static_cast<T>(std::forward<U>(fallback));
    }
    void reset() { m_value.reset(); }
    operator std::optional<T>() const {
        return m_value ? std::optional<T>(*m_value) : std::nullopt;
    }

    friend bool operator==(const OutOfLine& a, const OutOfLine& b) {
        return a.m_value && b.m_value ? *a.m_value == *b.m_value : !a.m_value && !b.m_value;
    }
    friend bool operator==(const OutOfLine& a, const std::optional<T>& b) {
        return a.m_value && b ? *a.m_value == *b : !a.m_value && !b;
    }
    friend bool operator==(const OutOfLine& a, std::nullopt_t) { return !a.m_value; }
    // A value of another type compares with the value held, as std::optional's does.
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, OutOfLine> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>) &&
        requires(const T& held, const U& other) {
        held == other;
    }
    friend bool operator==(const OutOfLine& a, const U& b) { return a.m_value && *a.m_value == b; }

private:
    // With a T already held, assigns into it, so its address stays the same and no new T is
    // allocated; only an empty holder allocates.
    template <class V> OutOfLine& Put(V&& value) {
        if (m_value)
            *m_value = std::forward<V>(value);
        else
            m_value = std::make_unique<T>(std::forward<V>(value));
        return *this;
    }

    std::unique_ptr<T> m_value;
};

} // namespace dorv::scenedb
