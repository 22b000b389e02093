#pragma once

#include <exception>
#include <string>

#include "host/framework/ZEPError.h"

// The longest message that leaves an accessor wrapper.
inline constexpr std::size_t kWrapperMessageLimit = 2010;

// The message of `exception`, cut to its first `limit` characters.
std::string ShortenMessage(const std::exception& exception, std::size_t limit);

// The plain exception that leaves an accessor wrapper: it carries only a message, and callers
// catch it as std::exception.
class TranslatedException : public std::exception {
public:
    explicit TranslatedException(std::string message);
    const char* what() const noexcept override;

private:
    std::string m_message;
};

// Runs `step`. A std::exception becomes a TranslatedException with its message shortened;
// a ZEPError pointer is thrown on unchanged, and anything else passes untouched.
template <class Step> decltype(auto) TranslateExceptions(Step&& step) {
    try {
        return step();
    } catch (VELCommandsNamespace::ZEPError*) {
        throw;
    } catch (const std::exception& exception) {
        throw TranslatedException(ShortenMessage(exception, kWrapperMessageLimit));
    }
}
