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

PropertyInfo DescribeProperty(PropertyImplBase& impl, const CommandBase& command,
                              std::shared_ptr<CommandBase>& holder) {
    PropertyInfo info;
    info.name = impl.GetName();
    info.type = impl.GetStrongType().GetTypeName();
    info.expectation = impl.GetStrongType().GetExpectation();
    info.output = impl.GetDirection() == PropertyBase::Out;
    info.required = impl.GetRequirement() == PropertyBase::Required;
    info.position = command.GetReflectionInfo().GetPosition(info.name);
    info.description = impl.GetDescription();
    try {
        info.defaultValue =
            impl.GetStrongType().CallGetterWrapper(impl.GetGetterWrapper(), &holder);
    } catch (VELCommandsNamespace::ZEPError* error) {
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
    if (!command) {
        if (info.error.empty())
            info.error = "the factory made nothing";
        return info;
    }
    info.description = command->GetDescription();
    if (const auto* options = dynamic_cast<const CommandOptionsConstructor*>(command.get())) {
        for (const auto& option : options->GetOptionProperties())
            info.optionNames.push_back(option.GetName());
    }
    auto& reflection = command->GetReflectionInfo();
    for (const PropertyBase& property : reflection.GetProperties().GetAll()) {
        auto impl = PropertyBase::GetImplsPtr(property);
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

std::string Signature(const std::string& shortName, const CommandInfo& command) {
    std::vector<const PropertyInfo*> positional;
    for (const PropertyInfo& p : command.properties) {
        if (p.position >= 0) {
            if (positional.size() <= static_cast<std::size_t>(p.position))
                positional.resize(static_cast<std::size_t>(p.position) + 1, nullptr);
            positional[static_cast<std::size_t>(p.position)] = &p;
        }
    }
    std::string out = shortName + "." + command.name + "(";
    for (std::size_t i = 0; i < positional.size(); ++i) {
        if (i)
            out += ", ";
        if (!positional[i])
            continue;
        out += positional[i]->required ? positional[i]->name : "[" + positional[i]->name + "]";
    }
    if (!command.properties.empty())
        out += positional.empty() ? "{options}" : ", {options}";
    out += ")";
    if (command.hasReturnValue)
        out += " -> " + command.returnValue.type;
    return out;
}

void AppendCommand(std::ostringstream& out, const std::string& shortName,
                   const CommandInfo& command) {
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
    out << "  " << Signature(shortName, command) << "\n";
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

void AppendJsonString(std::string& out, const std::string& utf8) {
    out += '"';
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string JsonString(const std::string& utf8) {
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

std::string JsonValue(const WeakValue& value) {
    switch (value.GetKind()) {
    case WeakValue::Kind::Null:
        return "null";
    case WeakValue::Kind::Bool:
        return value.AsBool() ? "true" : "false";
    case WeakValue::Kind::Number:
        return value.Describe();
    case WeakValue::Kind::String:
        return JsonString(Narrow(value.AsString()));
    case WeakValue::Kind::Array: {
        std::string out = "[";
        for (std::size_t i = 0; i < value.AsArray().size(); ++i)
            out += (i ? ", " : "") + JsonValue(value.AsArray()[i]);
        return out + "]";
    }
    default:
        return "null";
    }
}

// The JSON schema of one property's values, from its type singleton's name.
std::string JsonType(const std::string& type) {
    if (type == "bool")
        return "\"type\": \"boolean\"";
    if (type == "int")
        return "\"type\": \"integer\", \"minimum\": -2147483648, \"maximum\": 2147483647";
    if (type == "double")
        return "\"type\": \"number\"";
    if (type == "string")
        return "\"type\": \"string\"";
    if (type == "int or null")
        return "\"type\": [\"integer\", \"null\"], \"minimum\": -2147483648, "
               "\"maximum\": 4294967295";
    if (type == "array of uint64")
        return "\"type\": \"array\", \"items\": {\"anyOf\": [{\"type\": \"integer\", "
               "\"minimum\": 0, \"maximum\": 9007199254740992}, {\"type\": \"string\", "
               "\"pattern\": \"^[0-9]{1,20}$\"}]}";
    return "\"x-type\": " + JsonString(type);
}

std::string JsonProperty(const PropertyInfo& p, const std::string& indent) {
    std::string out = indent + JsonString(p.name) + ": {" + JsonType(p.type);
    out += ", \"description\": " + JsonString(Narrow(p.description));
    out += ", \"default\": " + JsonValue(p.defaultValue);
    out += ", \"x-position\": " + (p.position >= 0 ? std::to_string(p.position) : "null");
    out += std::string(", \"x-direction\": ") + (p.output ? "\"out\"" : "\"in\"");
    out += "}";
    return out;
}

std::string JsonCommand(const CommandInfo& c, const std::string& indent) {
    const std::string in = indent + "  ";
    std::string out = indent + JsonString(c.name) + ": {\n";
    out += in + "\"type\": \"object\",\n";
    out += in + "\"description\": " + JsonString(Narrow(c.description)) + ",\n";
    if (c.isOptionsConstructor) {
        out += in + "\"x-kind\": \"options\",\n";
        out += in + "\"x-fields\": [";
        for (std::size_t i = 0; i < c.optionNames.size(); ++i)
            out += (i ? ", " : "") + JsonString(c.optionNames[i]);
        out += "]\n";
        return out + indent + "}";
    }
    out += in + "\"x-kind\": \"command\",\n";
    if (!c.error.empty())
        out += in + "\"x-error\": " + JsonString(c.error) + ",\n";
    out += in + "\"properties\": {";
    for (std::size_t i = 0; i < c.properties.size(); ++i)
        out += (i ? ",\n" : "\n") + JsonProperty(c.properties[i], in + "  ");
    out += c.properties.empty() ? "},\n" : "\n" + in + "},\n";
    out += in + "\"required\": [";
    bool first = true;
    for (const PropertyInfo& p : c.properties) {
        if (p.required) {
            out += (first ? "" : ", ") + JsonString(p.name);
            first = false;
        }
    }
    out += "],\n";
    out += in + "\"additionalProperties\": false,\n";
    std::vector<std::string> positional;
    for (const PropertyInfo& p : c.properties) {
        if (p.position >= 0) {
            if (positional.size() <= static_cast<std::size_t>(p.position))
                positional.resize(static_cast<std::size_t>(p.position) + 1);
            positional[static_cast<std::size_t>(p.position)] = p.name;
        }
    }
    out += in + "\"x-positional\": [";
    for (std::size_t i = 0; i < positional.size(); ++i)
        out += (i ? ", " : "") + JsonString(positional[i]);
    out += "]";
    if (c.hasReturnValue)
        out += ",\n" + in + "\"x-returns\": {" + JsonType(c.returnValue.type) +
               ", \"description\": " + JsonString(Narrow(c.returnValue.description)) + "}";
    return out + "\n" + indent + "}";
}

} // namespace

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
    for (const CommandInfo& c : module.commands) {
        if (c.name == command)
            AppendCommand(out, module.shortName, c);
    }
    return out.str();
}

std::string FormatSchemaJson(const std::vector<std::shared_ptr<VELStrongModule>>& modules) {
    std::string out = "{\n";
    out += "  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n";
    out += "  \"title\": \"Script command modules\",\n";
    out += "  \"type\": \"object\",\n";
    out += "  \"properties\": {";
    bool firstModule = true;
    for (const auto& module : modules) {
        if (!module)
            continue;
        const ModuleInfo info = DescribeModule(*module);
        out += firstModule ? "\n" : ",\n";
        firstModule = false;
        out += "    " + JsonString(info.shortName) + ": {\n";
        out += "      \"type\": \"object\",\n";
        out += "      \"title\": " + JsonString(info.name) + ",\n";
        out += "      \"description\": " + JsonString(Narrow(info.description)) + ",\n";
        out += "      \"properties\": {";
        for (std::size_t i = 0; i < info.commands.size(); ++i)
            out += (i ? ",\n" : "\n") + JsonCommand(info.commands[i], "        ");
        out += info.commands.empty() ? "}\n" : "\n      }\n";
        out += "    }";
    }
    out += firstModule ? "}\n" : "\n  }\n";
    return out + "}\n";
}

} // namespace dorv::framework
