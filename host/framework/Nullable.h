/*
 * Pairs a value with a flag, and the flag alone decides whether copying and comparing look at the
 * value.
 */
#pragma once

namespace VELCommandsNamespace {

// A value that may be absent. Copying copies the value only when the source has one.
template <class T> class Nullable {
public:
    Nullable() = default;
    Nullable(const T& value) : m_value(value), m_hasValue(true) {}
    Nullable(const Nullable& other) : m_hasValue(other.m_hasValue) {
        if (other.m_hasValue)
            m_value = other.m_value;
    }
    Nullable& operator=(const Nullable& other) {
        m_hasValue = other.m_hasValue;
        // When the source is empty, the old value stays stored here but no longer counts.
        if (other.m_hasValue)
            m_value = other.m_value;
        return *this;
    }
    ~Nullable() = default;

    bool HasValue() const { return m_hasValue; }
    // Does not check the flag: when empty, this gives T{} or a leftover value, so call HasValue
    // first.
    const T& GetValue() const { return m_value; }
    void SetValue(const T& value) {
        m_value = value;
        m_hasValue = true;
    }
    void Reset() { m_hasValue = false; }

    bool operator==(const Nullable& other) const {
        // Two empty objects are equal whatever they still store.
        return m_hasValue == other.m_hasValue && (!m_hasValue || m_value == other.m_value);
    }

private:
    T m_value{};
    bool m_hasValue = false;
};

} // namespace VELCommandsNamespace
