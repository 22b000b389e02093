// What the reader's own variants answer: the value, or why there is none. The plug-in's fixed
// functions (ReadBitmapFile, ReadBitmapAsRgb) answer only true or false; their callers that show
// the reason to users (bmpread) take these variants.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace Dorv::Demo {

// Why a read or conversion failed, in the reader's words ("file too short"); `converting` when
// the file was read and its conversion failed.
struct ReadFailure {
    std::string reason;
    bool converting = false;
};

template <typename T> class [[nodiscard]] ReadResult {
public:
    ReadResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    ReadResult(ReadFailure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool HasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return HasValue(); }
    T& Value() { return std::get<0>(m_state); }
    const T& Value() const { return std::get<0>(m_state); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const ReadFailure& Failure() const { return std::get<1>(m_state); }
    const std::string& Reason() const { return Failure().reason; }

private:
    std::variant<T, ReadFailure> m_state;
};

} // namespace Dorv::Demo
