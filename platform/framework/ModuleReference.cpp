/*
 * Renders module descriptions as a Markdown reference and builds the example calls shown in it.
 * FormatReferenceMarkdown walks the modules in the order given and hands every command that is not
 * an options constructor to AppendCommand, which writes its parts in a fixed order to one shared
 * stream. All text comes from the ModuleInfo data and the host's notes, so no command is run here.
 * ExampleCall is also usable alone and picks its values from a property's type name and default
 * through ExampleValue.
 */
#include "platform/framework/ModuleReference.h"

#include "platform/framework/TextCodec.h"

#include <sstream>

namespace dorv::framework {

namespace {

// Text safe in a table cell: no pipe ends the cell, no line break the row.
std::string Cell(const std::string& text) {
    // Works byte by byte on UTF-8, which is sound because neither '|' nor a line feed can occur
    // inside a multi-byte sequence. "a|b" becomes "a\|b".
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += "<br>";
        else
            out += c;
    }
    return out;
}

// A value a call could pass for a property of this type, other than its default.
std::string ExampleValue(const PropertyInfo& p) {
    const WeakValue& value = p.defaultValue;
    // The opposite of the default, so the example shows a call that changes something.
    if (p.type == "bool")
        return value.AsBool() ? "false" : "true";
    if (p.type == "string")
        return value.IsString() && !value.AsString().empty() ? value.Describe()
                                                             : "\"" + p.name + "\"";
    // One above the default, so 0 gives 1 and 4 gives 5; a default of -1 gives 200 instead of 0.
    if (p.type == "int")
        return value.AsNumber() == -1
                   ? "200"
                   : std::to_string(static_cast<long long>(value.AsNumber()) + 1);
    if (p.type == "double")
        return "1.5";
    // Written in hex as a packed colour; NullableIntType accepts numbers of this size although
    // they exceed the int range.
    if (p.type == "int or null")
        return "0xFFFF0000";
    if (p.type == "array of uint64")
        return "[1, 2]";
    // A type name without a branch above still gives a valid script literal.
    return "null";
}

// The header, the separator and each row must keep the same six columns, so a new column has to be
// added in all three places.
void AppendPropertyTable(std::ostringstream& out, const CommandInfo& command) {
    out << "| Property | Type | Requirement | Position | Default | Description |\n"
        << "|---|---|---|---|---|---|\n";
    for (const PropertyInfo& p : command.properties) {
        // Free text passes through Cell, since a pipe or line break in a description or default
        // would break the row. The description is converted to UTF-8 first because Cell takes
        // narrow text.
        out << "| `" << p.name << "` | " << Cell(p.type) << " | "
            << (p.required ? "required" : "optional") << " | "
            << (p.position >= 0 ? std::to_string(p.position) : "named only") << " | `"
            << Cell(p.defaultValue.Describe()) << "` | " << Cell(Utf16ToUtf8(p.description))
            << " |\n";
    }
    out << "\n";
}

// The link between a command and its options object is by name alone: ShowNote has one if the same
// module holds an options constructor called ShowNoteOptions.
bool HasOptionsObject(const ModuleInfo& module, const CommandInfo& command) {
    for (const CommandInfo& other : module.commands)
        if (other.isOptionsConstructor && other.name == command.name + "Options")
            return true;
    return false;
}

// Notes appear in the order the host gave them. Module and command must match exactly, the module
// by its short name; a note that matches no command is left out silently.
void AppendNotes(std::ostringstream& out, const std::vector<ReferenceNote>& notes,
                 const std::string& module, const CommandInfo& command) {
    for (const ReferenceNote& note : notes) {
        if (note.module != module || note.command != command.name)
            continue;
        if (!note.property.empty())
            out << "`" << note.property << "`: ";
        out << note.text << "\n\n";
    }
}

void AppendCommand(std::ostringstream& out, const ModuleInfo& module, const CommandInfo& command,
                   const std::vector<ReferenceNote>& notes) {
    out << "### " << module.shortName << "." << command.name << "\n\n";
    // A command that could not be made gets only its heading and the reason; signature, table,
    // example and notes are left out.
    if (!command.error.empty()) {
        out << "(cannot be made: " << command.error << ")\n\n";
        return;
    }
    if (!command.description.empty())
        out << Utf16ToUtf8(command.description) << "\n\n";
    out << "```js\n" << CommandSignature(module.shortName, command) << "\n```\n\n";
    if (!command.properties.empty())
        AppendPropertyTable(out, command);
    if (command.hasReturnValue)
        out << "Returns " << command.returnValue.type << ": "
            << Utf16ToUtf8(command.returnValue.description) << "\n\n";
    if (HasOptionsObject(module, command))
        out << "Options object: `new " << module.shortName << "." << command.name
            << "Options()`, whose fields are the properties.\n\n";
    // Each block ends with a blank line, so the next heading or note starts a new Markdown
    // paragraph.
    out << "Example:\n\n```js\n" << ExampleCall(module.shortName, command) << "\n```\n\n";
    AppendNotes(out, notes, module.shortName, command);
}

} // namespace

// Required positional arguments are placed by position and the first optional input goes into a
// trailing object. With name at 0, on at 1 and an optional text, this gives Demo.ShowNote("name",
// true, {text: "text"}) when the defaults are empty or false.
std::string ExampleCall(const std::string& shortName, const CommandInfo& command) {
    std::vector<std::string> values;
    const PropertyInfo* named = nullptr;
    for (const PropertyInfo& p : command.properties) {
        if (p.required && p.position >= 0) {
            // Properties come in declaration order, which may differ from position order, so the
            // list grows on demand. If position 2 comes first, slots 0 and 1 hold "undefined"
            // until their own properties fill them.
            if (values.size() <= static_cast<std::size_t>(p.position))
                values.resize(static_cast<std::size_t>(p.position) + 1, "undefined");
            values[static_cast<std::size_t>(p.position)] = ExampleValue(p);
        } else if (!p.required && !named && !p.output) {
            // Points into command.properties, which stays unchanged for the whole call.
            named = &p;
        }
    }
    std::string out = shortName + "." + command.name + "(";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + values[i];
    if (named)
        out += std::string(values.empty() ? "" : ", ") + "{" + named->name + ": " +
               ExampleValue(*named) + "}";
    return out + ")";
}

std::string FormatReferenceMarkdown(const std::vector<ModuleInfo>& modules,
                                    const std::vector<ReferenceNote>& notes,
                                    const std::string& intro) {
    std::ostringstream out;
    out << intro;
    for (const ModuleInfo& module : modules) {
        out << "## " << module.shortName << " (" << module.name << ")\n\n";
        if (!module.description.empty())
            out << Utf16ToUtf8(module.description) << "\n\n";
        for (const CommandInfo& command : module.commands)
            if (!command.isOptionsConstructor)
                AppendCommand(out, module, command, notes);
    }
    std::string text = out.str();
    // Drops one line feed at a time until a single one ends the text, so "x\n\n\n" becomes "x\n".
    while (text.size() >= 2 && text.ends_with("\n\n"))
        text.pop_back();
    return text;
}

} // namespace dorv::framework
