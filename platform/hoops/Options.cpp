/*
 * Parses option strings such as "a, no b, c = 1, d = (e, f)" into a list of options, and converts
 * numbers and option values to and from text. The parser is a recursive descent with a single
 * position in the text: a list reads items, an item reads a name and perhaps a value, and a value
 * in parentheses is a list again. Its methods return false on the first error and leave the
 * message in a shared field, which the entry point turns into an Error.
 */
#include "platform/hoops/Options.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace dorv::scenedb {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Lower case, trimmed, one blank between words.
std::string Normalize(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (IsBlank(c)) {
            // A blank is only remembered here and written when a further character follows, so "
            // Foo \t BAR " becomes "foo bar" with nothing at either end.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Holds a view of the text, which must outlive the parser. The options own copies of their
// strings, so the result may outlive the text.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    Result<std::vector<Option>> ParseAll() {
        std::vector<Option> out;
        // ParseList also stops at a ')'. At the top level no list is open, so text left over is an
        // error; Fail returns false, which makes the condition true.
        if (!ParseList(out) || (m_pos < m_text.size() && !Fail("unexpected ')'")))
            return Error(m_error);
        return out;
    }

private:
    // Returns false so that a caller can record the error and leave in one statement.
    bool Fail(const std::string& message) {
        m_error = message + " at offset " + std::to_string(m_pos);
        return false;
    }

    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    // Items up to the end or a closing parenthesis (not consumed).
    bool ParseList(std::vector<Option>& out) {
        for (;;) {
            SkipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] == ')')
                return true;
            // Skips empty items: "a,,b" gives two options, and a trailing comma does no harm.
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (!ParseItem(out))
                return false;
            SkipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',')
                ++m_pos;
            else if (m_split)
                m_split = false;
            else if (m_pos < m_text.size() && m_text[m_pos] != ')')
                return Fail("expected ',' or ')'");
        }
    }

    bool ParseItem(std::vector<Option>& out) {
        // Bounds the recursion. m_depth counts the open parentheses, so an item inside 32 lists
        // still parses and one inside 33 does not.
        if (m_depth > 32)
            return Fail("lists nested too deeply");
        size_t start = m_pos;
        // Blanks do not end a name, so it may have several words; Normalize reduces the gaps to
        // one blank each.
        while (m_pos < m_text.size() && m_text[m_pos] != '=' && m_text[m_pos] != ',' &&
               m_text[m_pos] != '(' && m_text[m_pos] != ')' && m_text[m_pos] != '"' &&
               m_text[m_pos] != '\'')
            ++m_pos;
        std::string name = Normalize(m_text.substr(start, m_pos - start));
        if (m_pos < m_text.size() &&
            (m_text[m_pos] == '(' || m_text[m_pos] == '"' || m_text[m_pos] == '\'')) {
            if (!name.empty())
                return Fail("expected '=' before value");
            // A bare list or quoted word is an item without name.
            Option option;
            option.hasValue = true;
            if (!ParseValue(option))
                return false;
            out.push_back(std::move(option));
            return true;
        }
        Option option;
        // After Normalize exactly one blank follows "no", so a name of at least one character
        // remains. "none" does not match and stays a plain name.
        if (name.rfind("no ", 0) == 0) {
            option.negated = true;
            name = name.substr(3);
        } else if (name == "no") {
            return Fail("'no' without a name");
        }
        if (name.empty())
            return Fail("missing name");
        option.name = name;
        if (m_pos < m_text.size() && m_text[m_pos] == '=') {
            ++m_pos;
            option.hasValue = true;
            if (option.negated)
                return Fail("'no " + name + "' takes no value");
            return ParseValue(option, &out);
        }
        out.push_back(std::move(option));
        return true;
    }

    // Reads one value and, when `out` is given, appends the finished option to it. The caller
    // without `out` appends the option itself.
    bool ParseValue(Option& option, std::vector<Option>* out = nullptr) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '(') {
            ++m_pos;
            ++m_depth;
            option.isList = true;
            // The list's own items are collected in the option, and ParseList stops at the closing
            // parenthesis without consuming it.
            if (!ParseList(option.list))
                return false;
            --m_depth;
            if (m_pos >= m_text.size())
                return Fail("missing ')'");
            ++m_pos;
        } else if (m_pos < m_text.size() && (m_text[m_pos] == '"' || m_text[m_pos] == '\'')) {
            char quote = m_text[m_pos++];
            // There is no escape inside quotes, so a value holding one kind of quote has to be
            // enclosed in the other. The text is kept as written, with its case and blanks.
            size_t end = m_text.find(quote, m_pos);
            if (end == std::string_view::npos)
                return Fail("unterminated quoted value");
            option.value = std::string(m_text.substr(m_pos, end - m_pos));
            m_pos = end + 1;
        } else {
            size_t start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != ')' &&
                   m_text[m_pos] != '(')
                ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == '(')
                return Fail("unexpected '('");
            std::string_view raw = m_text.substr(start, m_pos - start);
            // "0.9 g=0.9 b=0.9": the value ends before the name of the next item.
            size_t eq = raw.find('=');
            if (eq != std::string_view::npos) {
                // Steps back from '=' over the next name to the blank before it. In "0.9 g=0.9
                // b=0.9" eq is 5, the name ends at 4 and the blank is at 3, so the value is "0.9"
                // and parsing goes on at the g.
                size_t cut = raw.find_last_not_of(" \t\r\n", eq == 0 ? 0 : eq - 1);
                cut = cut == std::string_view::npos ? std::string_view::npos
                                                    : raw.find_last_of(" \t\r\n", cut);
                // With no blank before the name, as in "a=b=c", or nothing but blanks, no value is
                // left for this option.
                if (cut == std::string_view::npos || Normalize(raw.substr(0, cut)).empty())
                    return Fail("missing value");
                m_pos = start + cut + 1;
                raw = raw.substr(0, cut);
                option.value = Normalize(raw);
                // Tells ParseList that the missing comma is intended.
                m_split = true;
                if (out)
                    out->push_back(std::move(option));
                return true;
            }
            option.value = Normalize(raw);
            if (option.value.empty())
                return Fail("missing value");
        }
        if (out)
            out->push_back(std::move(option));
        return true;
    }

    std::string_view m_text;
    std::string m_error;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_split = false; // the last value ended where the next item's name begins
};

} // namespace

Result<std::vector<Option>> ParseOptions(std::string_view text) {
    return Parser(text).ParseAll();
}

// Accepts one finite number with blanks around it. On failure `value` is left unchanged.
bool ParseNumber(std::string_view text, double& value) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be used up, so "1.5x" fails. from_chars also reads "inf" and "nan",
    // which the finite test refuses.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string FormatNumber(double value) {
    char buffer[64];
    std::to_chars_result result;
    float narrow = static_cast<float>(value);
    // A value that came from a float is printed as one. 0.1f widened to double would print as
    // 0.10000000149011612, but the float form is "0.1" and reads back to the same float.
    if (std::isfinite(value) && static_cast<double>(narrow) == value)
        result = std::to_chars(buffer, buffer + sizeof buffer, narrow);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Negative zero is written as plain zero, so equal values give equal text.
    return text == "-0" ? "0" : text;
}

// Rebuilds the text of a value, calling itself for nested lists. A negated a and then b with value
// 1 give "(no a, b = 1)".
std::string ValueText(const Option& option) {
    if (!option.isList)
        return option.value;
    std::string text = "(";
    for (size_t i = 0; i < option.list.size(); ++i) {
        const Option& item = option.list[i];
        if (i)
            text += ", ";
        if (item.negated)
            text += "no ";
        text += item.name;
        if (item.hasValue)
            text += item.name.empty() ? ValueText(item) : " = " + ValueText(item);
    }
    return text + ")";
}

} // namespace dorv::scenedb
