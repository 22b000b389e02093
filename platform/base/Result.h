// One way to fail: an operation that can fail returns Result<T>, which holds either its value
// or the Error that says why. TRY(expression) unwraps a Result or returns its error at once.
//
//   Result<Header> ReadHeader(std::span<const std::uint8_t> bytes) {
//       if (bytes.size() < 14)
//           return Error("file too short");
//       ...
//   }
//   Result<Picture> Decode(std::span<const std::uint8_t> bytes) {
//       Header header = TRY(ReadHeader(bytes));
//       ...
//   }
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace dorv {

// Why an operation failed: a reason users read, and a kind for the few callers that branch on
// what failed. Kinds are enums of the library that fails; 0 is "no particular kind".
class Error {
public:
    explicit Error(std::string reason) : m_reason(std::move(reason)) {}
    template <typename Kind>
    requires std::is_enum_v<Kind> Error(Kind kind, std::string reason)
        : m_reason(std::move(reason)), m_kind(static_cast<std::uint32_t>(kind)) {}

    const std::string& Reason() const { return m_reason; }
    template <typename Kind>
    requires std::is_enum_v<Kind>
    bool Is(Kind kind) const { return m_kind == static_cast<std::uint32_t>(kind); }
    // The same failure with what the caller was doing in front: "plug-ins: " + reason.
    Error Within(const std::string& context) && {
        m_reason.insert(0, context + ": ");
        return std::move(*this);
    }

private:
    std::string m_reason;
    std::uint32_t m_kind = 0;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() & {
        assert(HasValue());
        return std::get<0>(m_state);
    }
    const T& Value() const& {
        assert(HasValue());
        return std::get<0>(m_state);
    }
    T&& Value() && {
        assert(HasValue());
        return std::get<0>(std::move(m_state));
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const Error& GetError() const& {
        assert(!HasValue());
        return std::get<1>(m_state);
    }
    Error&& GetError() && {
        assert(!HasValue());
        return std::get<1>(std::move(m_state));
    }

    // For TRY: the value moved out.
    T ReleaseValue() { return std::move(std::get<0>(m_state)); }
    Error ReleaseError() { return std::move(std::get<1>(m_state)); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool HasValue() const { return !m_failed; }
    explicit operator bool() const { return HasValue(); }

    const Error& GetError() const& {
        assert(m_failed);
        return m_error;
    }
    Error&& GetError() && {
        assert(m_failed);
        return std::move(m_error);
    }

    void ReleaseValue() {}
    Error ReleaseError() { return std::move(m_error); }

private:
    Error m_error{std::string()};
    bool m_failed = false;
};

} // namespace dorv

// Evaluates a Result; on failure returns its error from the enclosing function, else gives the
// value. A GNU statement expression, as GCC and Clang both have.
#define TRY(expression)                                                                            \
    __extension__({                                                                                \
        auto dorvTryResult = (expression);                                                         \
        if (!dorvTryResult.HasValue())                                                             \
            return dorvTryResult.ReleaseError();                                                   \
        dorvTryResult.ReleaseValue();                                                              \
    })
