/*
 * Reads the option texts that set attributes (colours, visibility, rendering, fonts, textures,
 * images, window and camera words) and stores them in a normal form. ParseOptions splits a text
 * into options; most setters then hand a table of permitted names to ApplySettings, while colours
 * and images, whose values have more structure, are read by code of their own. The Apply functions
 * check the whole text before they change their target, so an error leaves it as it was. ColorText
 * and OptionMapText go the other way and turn stored attributes back into text.
 */
#include "platform/hoops/AttributeOptions.h"

#include "host/core/MessageText.h"
#include "platform/hoops/Colors.h"
#include "platform/hoops/Options.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace dorv::scenedb {

namespace {

enum class Kind {
    Flag,       // name, no name, name = on|off
    Word,       // name = value (a word or a list)
    FlagOrWord, // either
    Number,     // name = number
    Size,       // name = number [unit]
};

// One permitted name in a table. The word list only refers to an array that lasts until the end of
// the call that builds the table, so a Setting must not be kept beyond it.
struct Setting {
    std::string_view name;
    Kind kind;
    std::initializer_list<std::string_view> words = {}; // allowed values, empty: any
};

// Reads the forms of a switch: "bold" gives on, "no bold" gives off, and "bold = off" gives off.
// Any other value, a list included, is an error.
Result<std::string> OnOff(const Option& option) {
    if (!option.hasValue)
        return std::string(option.negated ? "off" : "on");
    if (!option.isList && (option.value == "on" || option.value == "off"))
        return option.value;
    return Error(DorvCore::QuoteForMessage(option.name) + " takes on or off, not " +
                 DorvCore::QuoteForMessage(ValueText(option)));
}

// Splits a size into number and unit and stores it with one spelling of the unit, so "10 pixels"
// and "10px" both end in "px". A caller must have made sure that there is a value.
Result<std::string> SizeValue(const Option& option) {
    // Accepted spelling first, stored spelling second. The empty entry makes a bare number count
    // as oru.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kUnits = {{
        {"px", "px"},
        {"pixel", "px"},
        {"pixels", "px"},
        {"pt", "pt"},
        {"points", "pt"},
        {"sru", "sru"},
        {"wru", "wru"},
        {"oru", "oru"},
        {"wsu", "wsu"},
        {"", "oru"},
    }};
    std::string text = option.value;
    // The number ends at the first character that cannot be part of one. The letter e counts as
    // part of it, so that "1e3px" splits into "1e3" and "px"; this works because no unit in the
    // table starts with an e.
    size_t split = text.find_first_not_of("0123456789.+-eE");
    std::string number = text.substr(0, split);
    // For "12" nothing follows the number, so the unit is empty and the last table entry applies.
    std::string unit = split == std::string::npos ? "" : text.substr(split);
    while (!unit.empty() && unit.front() == ' ')
        unit.erase(0, 1);
    double parsed = 0;
    // Zero is a valid size, a negative one is not. A text without leading digits has an empty
    // number and fails here as well.
    if (option.isList || !ParseNumber(number, parsed) || parsed < 0)
        return Error(DorvCore::QuoteForMessage(option.name) + " takes a size such as 10 px, not " +
                     DorvCore::QuoteForMessage(ValueText(option)));
    for (const auto& [word, canonical] : kUnits)
        if (word == unit)
            return FormatNumber(parsed) + " " + std::string(canonical);
    return Error("unknown unit " + DorvCore::QuoteForMessage(unit) + " in " +
                 DorvCore::QuoteForMessage(option.name));
}

// Applies options described by a table of settings; groups name several settings at once.
Result<void> ApplySettings(std::string_view text, std::initializer_list<Setting> table,
                           const std::map<std::string, std::vector<std::string>>& groups,
                           std::string_view what, OptionMap& target) {
    // TRY returns the parser's error from here at once, before target is touched.
    const std::vector<Option> options = TRY(ParseOptions(text));
    // Every option is checked before target changes, so that a refused one changes nothing.
    std::vector<std::pair<std::string_view, std::string>> changes;
    for (const Option& option : options) {
        // Groups are looked up first, so a name that is both a group and a setting would be
        // treated as a group.
        auto group = groups.find(option.name);
        const Setting* setting = nullptr;
        for (const Setting& candidate : table)
            if (candidate.name == option.name)
                setting = &candidate;
        if (group != groups.end()) {
            const std::string value = TRY(OnOff(option));
            // One option becomes a change for each member: "no polygons" turns into faces = off
            // and edges = off. The group's own name is never stored.
            for (const std::string& member : group->second)
                changes.emplace_back(member, value);
            continue;
        }
        if (!setting)
            return Error("unknown " + std::string(what) + " " +
                         DorvCore::QuoteForMessage(option.name));
        std::string value;
        switch (setting->kind) {
        case Kind::Flag:
            value = TRY(OnOff(option));
            break;
        case Kind::FlagOrWord:
            // A bare name, a negated one and the values on and off are read as a switch; another
            // value goes on to the Word case. After the fallthrough there is thus always a value.
            if (!option.hasValue ||
                (!option.isList && (option.value == "on" || option.value == "off"))) {
                value = TRY(OnOff(option));
                break;
            }
            [[fallthrough]];
        case Kind::Word:
            // Negation stores "off" without looking at the allowed words, so "no tiling" is
            // accepted although "off" is not in that list.
            if (option.negated) {
                value = "off";
                break;
            }
            if (!option.hasValue)
                return Error(DorvCore::QuoteForMessage(option.name) + " needs a value");
            value = ValueText(option);
            // An empty word list means that any value will do. The comparison uses the text
            // rebuilt by ValueText, so a list value is compared as a whole.
            if (setting->words.size() && std::find(setting->words.begin(), setting->words.end(),
                                                   value) == setting->words.end())
                return Error("unknown value " + DorvCore::QuoteForMessage(value) + " for " +
                             DorvCore::QuoteForMessage(option.name));
            break;
        case Kind::Number: {
            double number = 0;
            // No range is tested here, so negative numbers pass, for example as a font's rotation.
            if (!option.hasValue || option.isList || !ParseNumber(option.value, number))
                return Error(DorvCore::QuoteForMessage(option.name) + " takes a number");
            // Stored as formatted, not as typed, so that different spellings of a number end up as
            // the same text.
            value = FormatNumber(number);
            break;
        }
        case Kind::Size:
            // Tested here because SizeValue looks only at the value and would complain about an
            // empty one.
            if (!option.hasValue)
                return Error(DorvCore::QuoteForMessage(option.name) + " takes a size");
            value = TRY(SizeValue(option));
            break;
        }
        // The name is kept as a view of the string inside options, or inside groups for a group's
        // member. Both outlive the list of changes.
        changes.emplace_back(option.name, std::move(value));
    }
    // Changes are applied in the order of the text, so a later one wins: "no everything, faces"
    // turns all kinds off and then faces on again.
    for (auto& [name, value] : changes)
        target[std::string(name)] = std::move(value);
    return {};
}

const std::vector<std::string> kGeometryKinds = {"faces", "edges",  "lines",   "markers",
                                                 "text",  "images", "vertices"};

// Builds the table from the name a user may write to the kinds it switches.
std::map<std::string, std::vector<std::string>> MakeKindGroups() {
    // The seven geometry kinds plus the four below; "everything" covers these eleven, "geometry"
    // just the seven.
    std::vector<std::string> all = kGeometryKinds;
    for (const char* extra : {"lights", "shadows", "windows", "cutting planes"})
        all.push_back(extra);
    std::map<std::string, std::vector<std::string>> groups = {
        {"everything", all},
        {"geometry", kGeometryKinds},
        {"polygons", {"faces", "edges"}},
        {"polygon", {"faces", "edges"}},
        {"face", {"faces"}},
        {"edge", {"edges"}},
        {"line", {"lines"}},
        {"polylines", {"lines"}},
        {"marker", {"markers"}},
        {"image", {"images"}},
        {"light", {"lights"}},
        {"window", {"windows"}},
    };
    // Each kind also stands for itself. That is why ApplyVisibility and ApplySelectability can
    // pass an empty settings table: the plain names are found as groups of one.
    for (const std::string& kind : all)
        groups[kind] = {kind};
    return groups;
}

// Kinds of visibility and selectability, and the names that stand for several of them.
const std::map<std::string, std::vector<std::string>>& KindGroups() {
    // Built at the first call and shared by visibility and selectability afterwards.
    static const auto groups = MakeKindGroups();
    return groups;
}

// --- colours

bool ColorChannel(const std::string& name, std::string& channel) {
    // Three spellings lead to the diffuse channel; the others are stored under the name given. For
    // an unknown name the function returns false and leaves channel as it was.
    static const std::map<std::string, std::string> kChannels = {
        {"diffuse", "diffuse"},   {"diffuse color", "diffuse"},     {"diffuse texture", "diffuse"},
        {"specular", "specular"}, {"transmission", "transmission"}, {"emission", "emission"},
        {"mirror", "mirror"},
    };
    auto it = kChannels.find(name);
    if (it == kChannels.end())
        return false;
    channel = it->second;
    return true;
}

// The targets a colour can have, kept apart from KindGroups because the groups differ: "geometry"
// here means five kinds, without images and vertices, and "everything" adds lights and windows
// only.
bool ColorKinds(const std::string& name, std::vector<std::string>& kinds) {
    static const std::map<std::string, std::vector<std::string>> kKinds = {
        {"geometry", {"faces", "edges", "lines", "markers", "text"}},
        {"everything", {"faces", "edges", "lines", "markers", "text", "lights", "windows"}},
        {"polygons", {"faces", "edges"}},
        {"polygon", {"faces", "edges"}},
        {"faces", {"faces"}},
        {"face", {"faces"}},
        {"edges", {"edges"}},
        {"edge", {"edges"}},
        {"lines", {"lines"}},
        {"line", {"lines"}},
        {"polylines", {"lines"}},
        {"polyline", {"lines"}},
        {"markers", {"markers"}},
        {"marker", {"markers"}},
        {"text", {"text"}},
        {"lights", {"lights"}},
        {"light", {"lights"}},
        {"windows", {"windows"}},
        {"window", {"windows"}},
    };
    auto it = kKinds.find(name);
    if (it == kKinds.end())
        return false;
    kinds = it->second;
    return true;
}

Result<float> ComponentValue(const Option& item) {
    double value = 0;
    // Both ends are included: 0 and 1 pass, 1.5 is refused.
    if (!item.hasValue || item.isList || !ParseNumber(item.value, value) || value < 0 || value > 1)
        return Error("colour component " + DorvCore::QuoteForMessage(item.name) +
                     " takes a number from 0 to 1");
    return static_cast<float>(value);
}

// (r=.. g=.. b=..) or (red=.., green=.., blue=..).
Result<Rgb> RgbList(const Option& option) {
    // Components may come in any order and in short or long form: (b = 0, red = 1, g = 0.5) gives
    // 1, 0.5, 0. A repeated component takes its last value.
    Rgb rgb;
    bool seen[3] = {false, false, false};
    for (const Option& item : option.list) {
        int index = item.name == "r" || item.name == "red"     ? 0
                    : item.name == "g" || item.name == "green" ? 1
                    : item.name == "b" || item.name == "blue"  ? 2
                                                               : -1;
        if (index < 0)
            return Error("unknown colour component " + DorvCore::QuoteForMessage(item.name));
        float* target = index == 0 ? &rgb.r : index == 1 ? &rgb.g : &rgb.b;
        *target = TRY(ComponentValue(item));
        seen[index] = true;
    }
    // All three must be named. A missing one is an error and does not fall back to a default.
    if (!seen[0] || !seen[1] || !seen[2])
        return Error("a colour value needs r, g and b");
    return rgb;
}

// A colour: a name, a value list, or else the name of a texture ('quoted' is always one).
Result<ColorValue> ColorOf(const Option& option) {
    ColorValue color;
    if (option.isList) {
        color.rgb = TRY(RgbList(option));
        return color;
    }
    if (option.value.empty())
        return Error("missing colour");
    // A word that is not a known colour is no error but is taken as the name of a texture, so a
    // misspelt colour passes here. Whether such a texture exists is not checked.
    if (!ColorByName(option.value, color.rgb))
        color.texture = option.value;
    return color;
}

// Tells (diffuse = ..., specular = ...) from (r = ..., g = ..., b = ...) by the first item alone.
// That is enough, as no component name is also a channel name; a wrong item further on is reported
// by whoever reads the list.
bool IsChannelList(const Option& option) {
    std::string channel;
    return option.isList && !option.list.empty() && ColorChannel(option.list[0].name, channel);
}

std::string QuotedIfNeeded(const std::string& name) {
    Rgb unused;
    // A name stays bare only if it could not be read as something else: a colour, several tokens,
    // or a negation. Capital letters also call for quotes, so Oak is written as 'Oak'.
    bool plain = !ColorByName(name, unused) &&
                 name.find_first_of(",()=\"' \tABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos &&
                 name != "no" && name.rfind("no ", 0) != 0;
    if (plain)
        return name;
    // A name with a single quote in it is put in double quotes: it's becomes "it's".
    char quote = name.find('\'') == std::string::npos ? '\'' : '"';
    return quote + name + quote;
}

std::string ColorValueText(const ColorValue& value) {
    if (value.IsTexture())
        return QuotedIfNeeded(value.texture);
    // Written in the form that RgbList reads, with all three components named.
    return "(r = " + FormatNumber(value.rgb.r) + ", g = " + FormatNumber(value.rgb.g) +
           ", b = " + FormatNumber(value.rgb.b) + ")";
}

} // namespace

// Merges the colours named in the text into color. Kinds and channels that the text does not
// mention keep what they had.
Result<void> ApplyColor(std::string_view text, ColorAttribute& color) {
    const std::vector<Option> options = TRY(ParseOptions(text));
    // All work is done on this copy, so an error at the third option also undoes the first two.
    ColorAttribute result = color;
    for (const Option& option : options) {
        if (option.negated)
            return Error("'no " + option.name + "' is not a colour setting");
        std::vector<std::string> kinds;
        if (!option.hasValue) {
            // A bare colour name colours all geometry.
            ColorValue value;
            // In this form the word must be a known colour: a texture can only be given with a
            // target, as in "faces = name".
            if (!ColorByName(option.name, value.rgb))
                return Error("unknown colour " + DorvCore::QuoteForMessage(option.name));
            for (const char* kind : {"faces", "edges", "lines", "markers", "text"})
                result[kind]["diffuse"] = value;
            continue;
        }
        if (!ColorKinds(option.name, kinds))
            return Error("unknown colour target " + DorvCore::QuoteForMessage(option.name));
        ChannelColors channels;
        // With a channel list each item sets its own channel; a plain value sets the diffuse
        // channel alone.
        if (IsChannelList(option)) {
            for (const Option& item : option.list) {
                std::string channel;
                if (!ColorChannel(item.name, channel))
                    return Error("unknown colour channel " + DorvCore::QuoteForMessage(item.name));
                if (!item.hasValue)
                    return Error("colour channel " + DorvCore::QuoteForMessage(item.name) +
                                 " needs a colour");
                // If two spellings of one channel appear in a list, such as "diffuse" and "diffuse
                // color", the later one wins.
                channels[channel] = TRY(ColorOf(item));
            }
        } else {
            channels["diffuse"] = TRY(ColorOf(option));
        }
        // "polygons = (r = 1, g = 0, b = 0)" reaches this point with two kinds and one channel,
        // and so sets the diffuse colour of faces and edges while their specular colours stay.
        for (const std::string& kind : kinds)
            for (const auto& [channel, value] : channels)
                result[kind][channel] = value;
    }
    color = std::move(result);
    return {};
}

// Sets the diffuse colour of the named kinds from three numbers. The only colour space taken is
// rgb, in upper or lower case.
Result<void> ApplyColorByValue(std::string_view which, std::string_view space, double a, double b,
                               double c, ColorAttribute& color) {
    const std::vector<Option> options = TRY(ParseOptions(which));
    std::string spaceName = LowerCase(std::string(space));
    if (spaceName != "rgb")
        return Error("unknown colour space " + DorvCore::QuoteForMessage(std::string(space)));
    // Written as a negated test so that a NaN is refused too: its comparisons are false, which "v
    // < 0 || v > 1" would let through.
    for (double v : {a, b, c})
        if (!(v >= 0 && v <= 1))
            return Error("colour components must be from 0 to 1");
    ColorValue value;
    value.rgb = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
    if (options.empty())
        return Error("no geometry named");
    // Every target is checked before color changes.
    std::vector<std::string> kinds;
    for (const Option& option : options) {
        std::vector<std::string> named;
        // Only bare target names belong here, as the colour comes from the arguments; "faces =
        // red" and "no faces" are both refused.
        if (option.hasValue || option.negated || !ColorKinds(option.name, named))
            return Error("unknown colour target " + DorvCore::QuoteForMessage(option.name));
        kinds.insert(kinds.end(), named.begin(), named.end());
    }
    // A kind named twice, as by "polygons, faces", is harmless: it is given the same value again.
    for (const std::string& kind : kinds)
        color[kind]["diffuse"] = value;
    return {};
}

// With no table of settings, a name is accepted only if KindGroups knows it, and each kind ends up
// as on or off.
Result<void> ApplyVisibility(std::string_view text, OptionMap& visibility) {
    return ApplySettings(text, {}, KindGroups(), "visibility", visibility);
}

Result<void> ApplySelectability(std::string_view text, OptionMap& selectability) {
    return ApplySettings(text, {}, KindGroups(), "selectability", selectability);
}

// The two names for the hidden surface method are separate keys: each is stored as written, and
// setting one leaves the other alone. Options without a word list that take a word accept any
// text.
Result<void> ApplyRenderingOptions(std::string_view text, OptionMap& rendering) {
    return ApplySettings(text,
                         {
                             {"hsra",
                              Kind::Word,
                              {"hardware z-buffer", "z-buffer", "painters", "priority",
                               "hidden line", "software z-buffer"}},
                             {"hsr algorithm",
                              Kind::Word,
                              {"hardware z-buffer", "z-buffer", "painters", "priority",
                               "hidden line", "software z-buffer"}},
                             {"technology", Kind::Word, {"standard", "software frame buffer"}},
                             {"lod", Kind::FlagOrWord},
                             {"texture interpolation", Kind::FlagOrWord},
                             {"attribute lock", Kind::FlagOrWord},
                             {"antialias", Kind::FlagOrWord},
                             {"transparency", Kind::FlagOrWord},
                             {"display lists", Kind::Flag},
                             {"color interpolation", Kind::FlagOrWord},
                             {"perspective correction", Kind::Flag},
                             {"alpha cutoff", Kind::Number},
                             {"point size", Kind::Number},
                         },
                         {}, "rendering option", rendering);
}

// Works on a copy, because handedness can be checked only after ApplySettings has stored its
// result.
Result<void> ApplyHeuristics(std::string_view text, OptionMap& heuristics) {
    OptionMap result = heuristics;
    TRY(ApplySettings(text,
                      {
                          {"polygon handedness", Kind::FlagOrWord},
                          {"hidden surfaces", Kind::Flag},
                          {"culling", Kind::FlagOrWord},
                          {"backplane cull", Kind::Flag},
                          {"concave polygons", Kind::Flag},
                          {"quick moves", Kind::FlagOrWord},
                          {"exclude bounding", Kind::Flag},
                          {"static model", Kind::Flag},
                          {"visual selection", Kind::Flag},
                      },
                      {}, "heuristic", result));
    // Checked before anything is stored, so that a refused value changes nothing.
    auto it = result.find("polygon handedness");
    // The table cannot say this, as a switch with words also accepts "on". A bare "polygon
    // handedness" becomes "on" and is refused here, while "no polygon handedness" becomes "off"
    // and passes. The value already stored is tested along with a new one.
    if (it != result.end() && it->second != "left" && it->second != "right" && it->second != "off")
        return Error("polygon handedness is left or right");
    heuristics = std::move(result);
    return {};
}

// Sizes carry a unit and cannot be negative; "size = 12" is stored in oru. The plain numbers have
// neither a unit nor a limit.
Result<void> ApplyTextFont(std::string_view text, OptionMap& font) {
    return ApplySettings(text,
                         {
                             {"name", Kind::Word},
                             {"size", Kind::Size},
                             {"extra space", Kind::Size},
                             {"rotation", Kind::Number},
                             {"slant", Kind::Number},
                             {"width scale", Kind::Number},
                             {"line spacing", Kind::Number},
                             {"transforms", Kind::FlagOrWord},
                             {"bold", Kind::Flag},
                             {"italic", Kind::Flag},
                         },
                         {}, "text font option", font);
}

// Tiling and parameterization source are checked against their lists. The other word settings take
// any value, which is also how a list for "value scale" or "transform" gets through, stored as
// text.
Result<void> ApplyTextureOptions(std::string_view text, OptionMap& texture) {
    return ApplySettings(text,
                         {
                             {"tiling", Kind::Word, {"repeat", "clamp", "mirror", "drop", "trim"}},
                             {"parameterization source",
                              Kind::Word,
                              {"world", "object", "uv", "natural uv", "surface normal",
                               "reflection vector", "local pixels", "sphere", "cylinder"}},
                             {"source", Kind::Word},
                             {"interpolation filter", Kind::Word},
                             {"decimation filter", Kind::Word},
                             {"layout", Kind::Word},
                             {"value scale", Kind::Word},
                             {"transform", Kind::Word},
                             {"modulate", Kind::Flag},
                             {"down-sample", Kind::Flag},
                         },
                         {}, "texture option", texture);
}

Result<void> ApplyImageOptions(std::string_view text, bool allowFormat, Image& image) {
    const std::vector<Option> options = TRY(ParseOptions(text));
    // Carries just the three properties that options can change, which avoids copying the pixels;
    // those of image are not touched at any point.
    Image result;
    result.format = image.format;
    result.name = image.name;
    result.size = image.size;
    bool formatSeen = false;
    for (const Option& option : options) {
        // When formats are not allowed this test fails and the word ends up in the last branch as
        // an unknown option.
        if (allowFormat && !option.hasValue && !option.negated &&
            (option.name == "rgb" || option.name == "rgba" || option.name == "grey" ||
             option.name == "gray")) {
            if (formatSeen)
                return Error("more than one image format");
            // Guards against "rgb, rgba", and also against the same format given twice.
            formatSeen = true;
            result.format = option.name == "rgb"    ? ImageFormat::Rgb
                            : option.name == "rgba" ? ImageFormat::Rgba
                                                    : ImageFormat::Grey;
        } else if (option.name == "name" && option.hasValue && !option.isList) {
            // A bare "name" without a value matches neither this branch nor the negated one and is
            // reported as unknown.
            result.name = option.value;
        } else if (option.name == "name" && option.negated) {
            result.name.clear();
        } else if (option.name == "size" && option.negated) {
            result.size.reset();
        } else if (option.name == "size" && option.isList && option.list.size() == 2) {
            double w = 0;
            double h = 0;
            // The items of a plain list have no values, so the numbers stand in their names: for
            // "size = (64, 32)" list[0].name is "64". An item such as w = 64 is refused.
            if (option.list[0].hasValue || option.list[1].hasValue ||
                !ParseNumber(option.list[0].name, w) || !ParseNumber(option.list[1].name, h) ||
                w <= 0 || h <= 0)
                return Error("image size takes two positive numbers: size = (w, h)");
            result.size = std::make_pair(static_cast<float>(w), static_cast<float>(h));
        } else {
            return Error(std::string("unknown image option '") + (option.negated ? "no " : "") +
                         option.name + (option.hasValue ? " = " + ValueText(option) : "") + "'");
        }
    }
    // Where a format may be given it must be given; the one image had before is not taken as a
    // default.
    if (allowFormat && !formatSeen)
        return Error("image format missing (rgb, rgba or grey)");
    // From here on nothing can fail, so the three properties change together or not at all.
    image.format = result.format;
    image.name = result.name;
    image.size = result.size;
    return {};
}

// Reads one or two signs: < or > for the horizontal place, ^ or v for the vertical, and * for
// either. Spaces are skipped and the order is kept, so "^ <" gives "^<".
Result<std::string> ParseTextAlignment(std::string_view text) {
    std::string result;
    bool horizontal = false;
    bool vertical = false;
    for (char c : text) {
        if (c == ' ')
            continue;
        bool isHorizontal = c == '<' || c == '>';
        bool isVertical = c == '^' || c == 'v' || c == 'V';
        // A star never uses up a direction, but a second sign of the same direction fails: "<>" is
        // refused at the second character, "<*" passes.
        if (c == '*' || (isHorizontal && !horizontal) || (isVertical && !vertical)) {
            horizontal |= isHorizontal;
            vertical |= isVertical;
            result += c == 'V' ? 'v' : c;
            continue;
        }
        return Error("bad text alignment " + DorvCore::QuoteForMessage(std::string(text)));
    }
    // Catches what the loop lets through: an empty or blank text, and three signs such as "<^*".
    if (result.empty() || result.size() > 2)
        return Error("bad text alignment " + DorvCore::QuoteForMessage(std::string(text)));
    return result;
}

namespace {
// Accepts a text that is exactly one bare option out of words. Two options, a value or a leading
// "no" are refused, and the error quotes the text as it was given.
Result<std::string> OneWord(std::string_view text, std::initializer_list<std::string_view> words,
                            std::string_view what) {
    const std::vector<Option> options = TRY(ParseOptions(text));
    if (options.size() == 1 && !options[0].hasValue && !options[0].negated)
        for (std::string_view word : words)
            if (options[0].name == word)
                return options[0].name;
    return Error("unknown " + std::string(what) + " " +
                 DorvCore::QuoteForMessage(std::string(text)));
}
} // namespace

Result<std::string> ParseWindowPattern(std::string_view text) {
    return OneWord(text, {"clear", "solid"}, "window pattern");
}

Result<bool> ParseWindowFrame(std::string_view text) {
    // TRY hands an error on first, so the comparison sees only "on" or "off".
    return TRY(OneWord(text, {"on", "off"}, "window frame")) == "on";
}

Result<std::string> ParseProjection(std::string_view text) {
    return OneWord(text, {"perspective", "orthographic", "stretched"}, "camera projection");
}

// Writes a channel list for each kind, even if diffuse is its only channel. ApplyColor recognises
// that form by its first item.
std::string ColorText(const ColorAttribute& color) {
    std::string text;
    for (const auto& [kind, channels] : color) {
        if (!text.empty())
            text += ", ";
        text += kind + " = (";
        bool first = true;
        for (const auto& [channel, value] : channels) {
            if (!first)
                text += ", ";
            first = false;
            text += channel + " = " + ColorValueText(value);
        }
        text += ")";
    }
    return text;
}

// Writes switches with their value, as in "faces = off" and not "no faces"; OnOff reads both forms
// alike. An empty map gives an empty text.
std::string OptionMapText(const OptionMap& options) {
    std::string text;
    for (const auto& [name, value] : options) {
        if (!text.empty())
            text += ", ";
        text += name + " = " + value;
    }
    return text;
}

} // namespace dorv::scenedb
