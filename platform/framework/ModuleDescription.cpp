/*
 * Turns a module into plain data and that data into text. DescribeModule makes one instance of
 * each entry through its factory and reads names, types and defaults from its reflection data,
 * without running it. The formatting functions work from the resulting ModuleInfo alone and need
 * neither the module nor its commands. An entry that cannot be made stays in the list, with the
 * reason in its error field.
 */
#include "platform/framework/ModuleDescription.h"

#include <exception>
#include <sstream>

#include "host/framework/CommandBase.h"
#include "host/framework/CommandOptionsConstructor.h"
#include "host/framework/StrongTypes.h"
#include "host/framework/ZEPError.h"
#include "platform/framework/TextCodec.h"

namespace dorv::framework {

using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::CommandOptionsConstructor;
using VELCommandsNamespace::PropertyBase;
using VELCommandsNamespace::PropertyImplBase;

namespace {

// The holder must be the shared pointer that owns the command, because the getter is called with
// its address and reads the value from that instance.
PropertyInfo DescribeProperty(PropertyImplBase& impl, const CommandBase& command,
                              std::shared_ptr<CommandBase>& holder) {
    PropertyInfo info;
    info.name = impl.GetName();
    info.type = impl.GetStrongType().GetTypeName();
    info.expectation = impl.GetStrongType().GetExpectation();
    info.output = impl.GetDirection() == PropertyBase::Out;
    info.required = impl.GetRequirement() == PropertyBase::Required;
    // A negative position is printed as "named only" and left out of the signature.
    info.position = command.GetReflectionInfo().GetPosition(info.name);
    info.description = impl.GetDescription();
    // A default that cannot be read is no reason to drop the property: the value stays as
    // constructed and the rest is still described.
    try {
        // Nothing has been assigned to this fresh instance, so its current value is the default.
        info.defaultValue =
            impl.GetStrongType().CallGetterWrapper(impl.GetGetterWrapper(), &holder);
    } catch (VELCommandsNamespace::ZEPError* error) {
        // The exception arrives as a pointer, so it has to be deleted here.
        delete error;
    } catch (const std::exception&) {
    }
    return info;
}

CommandInfo DescribeEntry(const VELStrongModule::Entry& entry) {
    CommandInfo info;
    info.name = entry.name;
    info.isOptionsConstructor = entry.isConstructor;
    std::shared_ptr<CommandBase> command;
    try {
        command = entry.factory();
    } catch (VELCommandsNamespace::ZEPError* error) {
        info.error = error ? error->GetMessage() : "unknown error";
        delete error;
    } catch (const std::exception& error) {
        info.error = error.what();
    }
    // Reached after a caught exception as well as after a null result. A text set by a handler is
    // kept; the generic one fills in when there is none.
    if (!command) {
        if (info.error.empty())
            info.error = "the factory made nothing";
        return info;
    }
    info.description = command->GetDescription();
    // Goes by the object's real type and not by the entry's flag, so the field names are read only
    // from a true options object.
    if (const auto* options = dynamic_cast<const CommandOptionsConstructor*>(command.get())) {
        for (const auto& option : options->GetOptionProperties())
            info.optionNames.push_back(option.GetName());
    }
    auto& reflection = command->GetReflectionInfo();
    for (const PropertyBase& property : reflection.GetProperties().GetAll()) {
        auto impl = PropertyBase::GetImplsPtr(property);
        // The same command is passed twice: as an object for its reflection data and as the shared
        // pointer the getter needs.
        info.properties.push_back(DescribeProperty(*impl, *command, command));
    }
    if (auto ret = reflection.GetReturnValue()) {
        info.hasReturnValue = true;
        info.returnValue = DescribeProperty(*ret, *command, command);
    }
    return info;
}

std::string Narrow(const std::wstring& s) {
    return Utf16ToUtf8(s);
}

void AppendCommand(std::ostringstream& out, const std::string& shortName,
                   const CommandInfo& command) {
    // An options object is shown by its field names; types, positions and defaults are left to the
    // text of the command itself.
    if (command.isOptionsConstructor) {
        out << "  new " << shortName << "." << command.name << "()\n";
        if (!command.description.empty())
            out << "    " << Narrow(command.description) << "\n";
        if (!command.optionNames.empty()) {
            out << "    fields:";
            for (const std::string& name : command.optionNames)
                out << " " << name;
            out << "\n";
        }
        return;
    }
    // Also printed for a command that could not be made. Its property list is then empty, so the
    // line is just "Demo.ShowNote()" and the reason follows.
    out << "  " << CommandSignature(shortName, command) << "\n";
    if (!command.error.empty()) {
        out << "    (cannot be made: " << command.error << ")\n";
        return;
    }
    if (!command.description.empty())
        out << "    " << Narrow(command.description) << "\n";
    for (const PropertyInfo& p : command.properties) {
        out << "    " << p.name << ": " << p.type << ", " << (p.required ? "required" : "optional");
        if (p.position >= 0)
            out << ", position " << p.position;
        else
            out << ", named only";
        out << ", default " << p.defaultValue.Describe();
        if (!p.description.empty())
            out << " - " << Narrow(p.description);
        out << "\n";
    }
    if (command.hasReturnValue) {
        out << "    returns " << command.returnValue.type;
        if (!command.returnValue.description.empty())
            out << " - " << Narrow(command.returnValue.description);
        out << "\n";
    }
}

} // namespace

// With a required text at position 0, an optional color at 1 and a return type T, the result is
// "Demo.ShowNote(text, [color], {options}) -> T".
std::string CommandSignature(const std::string& shortName, const CommandInfo& command) {
    std::vector<const PropertyInfo*> positional;
    for (const PropertyInfo& p : command.properties) {
        if (p.position >= 0) {
            // Properties need not be declared in positional order. If position 2 comes first, the
            // list grows to three slots and the first two stay null until their properties turn
            // up.
            if (positional.size() <= static_cast<std::size_t>(p.position))
                positional.resize(static_cast<std::size_t>(p.position) + 1, nullptr);
            positional[static_cast<std::size_t>(p.position)] = &p;
        }
    }
    std::string out = shortName + "." + command.name + "(";
    for (std::size_t i = 0; i < positional.size(); ++i) {
        if (i)
            out += ", ";
        // A slot stays null when no property has that position, so it must not be dereferenced.
        if (!positional[i])
            continue;
        out += positional[i]->required ? positional[i]->name : "[" + positional[i]->name + "]";
    }
    // With properties but no positions the call reads "({options})"; without properties the
    // parentheses stay empty.
    if (!command.properties.empty())
        out += positional.empty() ? "{options}" : ", {options}";
    out += ")";
    if (command.hasReturnValue)
        out += " -> " + command.returnValue.type;
    return out;
}

ModuleInfo DescribeModule(const VELStrongModule& module) {
    ModuleInfo info;
    info.name = module.GetName();
    info.shortName = module.GetShortName();
    info.description = module.GetDescription();
    for (const auto& entry : module.GetEntries())
        info.commands.push_back(DescribeEntry(entry));
    return info;
}

std::string FormatModuleText(const ModuleInfo& module) {
    std::ostringstream out;
    out << module.shortName << " (" << module.name << ")";
    if (!module.description.empty())
        out << ": " << Narrow(module.description);
    out << "\n";
    for (const CommandInfo& command : module.commands)
        AppendCommand(out, module.shortName, command);
    return out.str();
}

std::string FormatCommandText(const ModuleInfo& module, const std::string& command) {
    std::ostringstream out;
    // Prints each entry with that name; when there is none, the result is an empty string.
    for (const CommandInfo& c : module.commands) {
        if (c.name == command)
            AppendCommand(out, module.shortName, c);
    }
    return out.str();
}

} // namespace dorv::framework
