/*
 * Turns module descriptions into one JSON Schema document. FormatSchemaJson describes each module
 * and nests the results: ModuleSchema holds CommandSchema objects, which hold PropertySchema
 * objects built on TypeSchema. Keys keep their insertion order because the JSON type is the
 * ordered one, so the output follows registration and declaration order. The ranges in TypeSchema
 * mirror what the type singletons accept and have to change together with them.
 */
#include "platform/framework/ModuleSchema.h"

#include "platform/framework/ModuleDescription.h"
#include "platform/framework/TextCodec.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace dorv::framework {

namespace {

using Json = nlohmann::ordered_json;

// Converts a default value, recursing into arrays; kinds without a case become null.
Json ToJson(const WeakValue& value) {
    switch (value.GetKind()) {
    case WeakValue::Kind::Bool:
        return value.AsBool();
    case WeakValue::Kind::Number: {
        const double number = value.AsNumber();
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(number))
            return nullptr;
        // Whole numbers are written without a fraction, so 3.0 appears as 3 while 1.5 stays 1.5.
        // The limit is 2^53, which also keeps the cast well inside the int64 range.
        if (number == std::floor(number) && std::fabs(number) <= 9007199254740992.0)
            return static_cast<std::int64_t>(number);
        return number;
    }
    case WeakValue::Kind::String:
        return Utf16ToUtf8(value.AsString());
    case WeakValue::Kind::Array: {
        Json items = Json::array();
        for (const WeakValue& item : value.AsArray())
            items.push_back(ToJson(item));
        return items;
    }
    default:
        return nullptr;
    }
}

// The schema of one property's values, from its type singleton's name.
Json TypeSchema(const std::string& type) {
    // Kept as a 64-bit constant, since 2147483648 does not fit an int before the minus sign is
    // applied.
    constexpr std::int64_t kIntMin = -2147483648LL;
    if (type == "bool")
        return {{"type", "boolean"}};
    if (type == "int")
        return {{"type", "integer"}, {"minimum", kIntMin}, {"maximum", 2147483647}};
    if (type == "double")
        return {{"type", "number"}};
    if (type == "string")
        return {{"type", "string"}};
    if (type == "int or null") // colours packed 0xAARRGGBB reach 0xFFFFFFFF
        return {{"type", {"integer", "null"}}, {"minimum", kIntMin}, {"maximum", 4294967295LL}};
    // Numbers reach up to 2^53, the range in which a double holds every integer; larger values
    // travel as digit strings. Twenty digits are enough for the largest uint64,
    // 18446744073709551615.
    if (type == "array of uint64")
        return {{"type", "array"},
                {"items",
                 {{"anyOf",
                   {{{"type", "integer"}, {"minimum", 0}, {"maximum", 9007199254740992LL}},
                    {{"type", "string"}, {"pattern", "^[0-9]{1,20}$"}}}}}}};
    // An unknown type name sets no constraint and is only recorded as an annotation.
    return {{"x-type", type}};
}

Json PropertySchema(const PropertyInfo& p) {
    Json schema = TypeSchema(p.type);
    schema["description"] = Utf16ToUtf8(p.description);
    schema["default"] = ToJson(p.defaultValue);
    // Null marks a property that can be passed by name only.
    schema["x-position"] = p.position >= 0 ? Json(p.position) : Json(nullptr);
    schema["x-direction"] = p.output ? "out" : "in";
    return schema;
}

// An options constructor takes no described arguments, so its schema lists just the field names.
Json OptionsSchema(const CommandInfo& c) {
    return {{"type", "object"},
            {"description", Utf16ToUtf8(c.description)},
            {"x-kind", "options"},
            {"x-fields", c.optionNames}};
}

Json CommandSchema(const CommandInfo& c) {
    if (c.isOptionsConstructor)
        return OptionsSchema(c);
    Json schema = {{"type", "object"}, {"description", Utf16ToUtf8(c.description)}};
    schema["x-kind"] = "command";
    if (!c.error.empty())
        schema["x-error"] = c.error;
    // Started as an explicit object and array, because a default-made Json is null and a command
    // without properties would then show null instead of {} and [].
    Json properties = Json::object();
    Json required = Json::array();
    std::vector<std::string> positional;
    for (const PropertyInfo& p : c.properties) {
        properties[p.name] = PropertySchema(p);
        if (p.required)
            required.push_back(p.name);
        if (p.position < 0)
            continue;
        const auto at = static_cast<std::size_t>(p.position);
        // Grows to fit the highest position seen, as declaration order need not be position order;
        // a position no property claims stays an empty string.
        if (positional.size() <= at)
            positional.resize(at + 1);
        positional[at] = p.name;
    }
    schema["properties"] = std::move(properties);
    schema["required"] = std::move(required);
    // Makes validation reject argument names the command did not declare.
    schema["additionalProperties"] = false;
    schema["x-positional"] = positional;
    if (c.hasReturnValue) {
        Json returns = TypeSchema(c.returnValue.type);
        returns["description"] = Utf16ToUtf8(c.returnValue.description);
        schema["x-returns"] = std::move(returns);
    }
    return schema;
}

Json ModuleSchema(const ModuleInfo& info) {
    Json commands = Json::object();
    for (const CommandInfo& command : info.commands)
        commands[command.name] = CommandSchema(command);
    return {{"type", "object"},
            {"title", info.name},
            {"description", Utf16ToUtf8(info.description)},
            {"properties", std::move(commands)}};
}

} // namespace

std::string FormatSchemaJson(const std::vector<std::shared_ptr<VELStrongModule>>& modules) {
    Json properties = Json::object();
    for (const auto& module : modules) {
        // Null entries are skipped, since DescribeModule needs a real module.
        if (!module)
            continue;
        const ModuleInfo info = DescribeModule(*module);
        // Keyed by short name, so a later module with the same short name replaces the earlier
        // one.
        properties[info.shortName] = ModuleSchema(info);
    }
    const Json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                         {"title", "Script command modules"},
                         {"type", "object"},
                         {"properties", std::move(properties)}};
    // Invalid UTF-8 in a text is replaced by U+FFFD; the library's default handler would throw and
    // lose the whole document.
    return schema.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace dorv::framework
