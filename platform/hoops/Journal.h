#pragma once

// The journal: one line of text for every HC_ call, in call order, e.g.
//   HC_Set_Color("faces = (specular=white, diffuse=wood)")
//   HC_Set_Window(-1, 0, 0.25, 1)
// Strings are double-quoted with \" \\ \n \t and \xNN escapes; numbers as FormatNumber writes
// them; keys in decimal; 16-bit text as u"..." in UTF-8; output parameters as "out"; pixel data
// as <data>; point arrays as [(x, y, z), ...] (more than 64 as <N points>); a null pointer as
// NULL.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace dorv::scenedb {

class Journal {
public:
    // Called with every recorded line (the host's --trace).
    using Listener = std::function<void(const std::string&)>;

    void Record(std::string line);
    void Clear() { m_lines.clear(); }
    void Enable(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }
    // Whether a line would go anywhere.
    bool Wanted() const { return m_enabled || m_listener; }
    // Oldest lines are dropped beyond this many (default 100,000).
    void SetCapacity(std::size_t lines);
    void SetListener(Listener listener) { m_listener = std::move(listener); }
    const std::deque<std::string>& Lines() const { return m_lines; }
    // All lines, each ended by a line break.
    std::string Text() const;

private:
    std::deque<std::string> m_lines;
    std::size_t m_capacity = 100000;
    bool m_enabled = true;
    Listener m_listener;
};

// Argument renderings.
std::string QuoteArg(const char* text);
std::string QuoteArg(std::string_view text);
std::string NumberArg(double value);
std::string KeyArg(long long key);

} // namespace dorv::scenedb
