/*
 * Cuts an exception's message to a length limit and keeps a message in an exception that owns its
 * text.
 */
#include "commands/ExceptionTranslation.h"

std::string ShortenMessage(const std::exception& exception, std::size_t limit) {
    std::string message = exception.what();
    if (message.size() > limit)
        message.resize(limit);
    return message;
}

TranslatedException::TranslatedException(std::string message) : m_message(std::move(message)) {}

const char* TranslatedException::what() const noexcept {
    return m_message.c_str();
}
