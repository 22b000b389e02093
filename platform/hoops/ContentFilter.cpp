/*
 * Turns the text of a contents filter into a ContentFilter. ParseOptions splits the text and each
 * word adds to the result, so words combine as a union and their order doesn't matter. One unknown
 * word fails the whole parse; no partial filter comes back.
 */
#include "platform/hoops/ContentFilter.h"

#include "host/core/MessageText.h"
#include "platform/hoops/Options.h"

#include <map>
#include <vector>

namespace dorv::scenedb {

Result<ContentFilter> ParseContentFilter(std::string_view text) {
    static const std::vector<std::string> kGeometry = {"polygon", "polyline", "shell",
                                                       "text",    "image",    "distant light"};
    // Maps singular, plural and short forms to the one word that Matches compares with the item's
    // TypeName: "lines" gives "polyline" and "lights" gives "distant light".
    static const std::map<std::string, std::string> kTypes = {
        {"polygon", "polygon"},
        {"polygons", "polygon"},
        {"polyline", "polyline"},
        {"polylines", "polyline"},
        {"line", "polyline"},
        {"lines", "polyline"},
        {"shell", "shell"},
        {"shells", "shell"},
        {"text", "text"},
        {"texts", "text"},
        {"image", "image"},
        {"images", "image"},
        {"distant light", "distant light"},
        {"distant lights", "distant light"},
        {"light", "distant light"},
        {"lights", "distant light"},
        {"include", "include"},
        {"includes", "include"},
    };
    const std::vector<Option> options = TRY(ParseOptions(text));
    if (options.empty())
        return Error("empty filter");
    ContentFilter result;
    for (const Option& option : options) {
        // Filter words are plain flags, so one with a value or a negation is refused even if its
        // name is known.
        if (option.hasValue || option.negated)
            return Error("unknown filter " + DorvCore::QuoteForMessage(option.name));
        const std::string& name = option.name;
        if (name == "everything") {
            result.itemTypes.insert(kGeometry.begin(), kGeometry.end());
            result.itemTypes.insert("include");
            result.segments = result.attributes = result.textures = true;
        } else if (name == "geometry") {
            // Unlike "everything", this leaves includes out.
            result.itemTypes.insert(kGeometry.begin(), kGeometry.end());
        } else if (name == "segments" || name == "segment" || name == "subsegments") {
            result.segments = true;
        } else if (name == "attributes") {
            result.attributes = true;
        } else if (name == "textures" || name == "texture") {
            result.textures = true;
        } else if (auto it = kTypes.find(name); it != kTypes.end()) {
            result.itemTypes.insert(it->second);
        } else {
            return Error("unknown filter " + DorvCore::QuoteForMessage(name));
        }
    }
    return result;
}

} // namespace dorv::scenedb
