/*
 * Keeps a bounded list of journal lines and renders call arguments as text for them. Record hands
 * each line to the listener first, then stores it if recording is enabled, dropping the oldest
 * lines beyond the capacity.
 */
#include "platform/hoops/Journal.h"

#include "platform/hoops/Options.h"

#include <cstdio>

namespace dorv::scenedb {

void Journal::Record(std::string line) {
    // Comes before the enabled test, so a listener still gets lines while storing is switched off.
    if (m_listener)
        m_listener(line);
    if (!m_enabled)
        return;
    m_lines.push_back(std::move(line));
    while (m_lines.size() > m_capacity)
        m_lines.pop_front();
}

void Journal::SetCapacity(std::size_t lines) {
    m_capacity = lines;
    while (m_lines.size() > m_capacity)
        m_lines.pop_front();
}

std::string Journal::Text() const {
    std::string text;
    for (const std::string& line : m_lines)
        text += line + '\n';
    return text;
}

std::string QuoteArg(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            // Control characters are compared as unsigned, so UTF-8 bytes from 0x80 up pass
            // unchanged, while byte 1 becomes \x01.
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string QuoteArg(const char* text) {
    return text ? QuoteArg(std::string_view(text)) : "NULL";
}

std::string NumberArg(double value) {
    return FormatNumber(value);
}

std::string KeyArg(long long key) {
    return std::to_string(key);
}

} // namespace dorv::scenedb
