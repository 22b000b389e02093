/*
 * Holds the text of the keys help and the means to cut up and search a Markdown reference.
 * SplitSections copies the text into sections, and FindSections then picks those that hold the
 * searched words. The result of FindSections points into the vector it was given, so that vector
 * must outlive the result and stay unchanged while it is used.
 */
#include "app/plugin-host/window/HelpText.h"

#include <algorithm>
#include <cctype>

namespace dorv::pluginhost {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can have for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference. It is text only: changing a row binds no key.
const std::vector<KeyHelpGroup>& KeysAndMouse() {
    static const std::vector<KeyHelpGroup> groups = {
        {"Mouse in the view",
         {{"Left drag", "orbit about the model's centre"},
          {"Right or middle drag", "pan"},
          {"Wheel", "zoom"},
          {"Click", "select the face under the pointer and print it"},
          {"Ctrl+click", "add a face to the selection, or take it out"}}},
        {"View",
         {{"F", "fit the model"},
          {"E", "the model's feature edges, on and off"},
          {"Home", "the view the window started with"},
          {"1 to 7", "front, back, left, right, top, bottom, iso"},
          {"F2", "hide the panels, and show them again"},
          {"F1 or H", "this help"}}},
        {"Scene",
         {{"Ctrl+O", "open a saved scene"},
          {"Ctrl+S", "save the scene (Ctrl+Shift+S: under another name)"},
          {"Ctrl+Z", "undo the last step"},
          {"Ctrl+Shift+Z or Ctrl+Y", "redo it"}}},
        {"Scripts",
         {{"Ctrl+Shift+O", "run a script file"},
          {"Ctrl+R", "run it again"},
          {"Esc or Ctrl+C", "stop the running script (also the Stop button)"},
          {"Alt+D", "the plug-in's menu item (Alt and the underlined letter)"},
          {"Ctrl+Q", "quit"}}},
        {"Console",
         {{"Enter", "run the entry once it is complete (else it goes on with ...)"},
          {"Up, Down", "earlier entries"},
          {"Tab", "complete a name, a member or a file name in a string"},
          {".break", "forget the entry being typed"}}},
    };
    return groups;
}

std::vector<HelpSection> SplitSections(std::string_view markdown) {
    std::vector<HelpSection> sections;
    while (!markdown.empty()) {
        // Without a further newline find returns npos, and min turns that into the rest of the
        // text. For "# A\nx" the first line ends at 3 and 4 characters go; then "x" ends at 1, and
        // the second min keeps remove_prefix from going past the end.
        const std::size_t end = std::min(markdown.find('\n'), markdown.size());
        const std::string_view line = markdown.substr(0, end);
        markdown.remove_prefix(std::min(end + 1, markdown.size()));
        // A heading of any level starts a section. Text before the first heading gets a section of
        // its own with an empty heading, so back() below always has an element.
        if (line.starts_with("#") || sections.empty()) {
            std::string_view heading = line;
            // Only the heading loses its marks, "## Draw" becoming "Draw"; the text keeps the line
            // as written.
            while (heading.starts_with("#") || heading.starts_with(" "))
                heading.remove_prefix(1);
            sections.push_back({std::string(line.starts_with("#") ? heading : ""), {}});
        }
        sections.back().text.append(line).append("\n");
    }
    return sections;
}

std::vector<const HelpSection*> FindSections(const std::vector<HelpSection>& sections,
                                             std::string_view search) {
    std::vector<std::string> words;
    const std::string lower = Lower(search);
    for (std::size_t at = 0; at < lower.size();) {
        const std::size_t start = lower.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        // The last word has no blank after it, so its end is the end of the string. " ShowNote
        // frame" gives "shownote" from 1 to 9 and "frame" from 10 to 15.
        const std::size_t end = std::min(lower.find_first_of(" \t", start), lower.size());
        words.push_back(lower.substr(start, end - start));
        at = end;
    }
    std::vector<const HelpSection*> found;
    for (const HelpSection& section : sections) {
        const std::string text = Lower(section.text);
        // Words match anywhere in the text and in any order, so "note" finds ShowNote. With no
        // words all_of is true, which keeps every section for an empty or blank search.
        if (std::all_of(words.begin(), words.end(), [&text](const std::string& word) {
                return text.find(word) != std::string::npos;
            }))
            found.push_back(&section);
    }
    return found;
}

} // namespace dorv::pluginhost
