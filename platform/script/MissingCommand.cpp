#include "platform/script/EngineImpl.h"

#include "platform/text/NearestNames.h"

#include <string_view>

namespace dorv::script {

namespace {

bool IsName(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'))
            return false;
    return true;
}

} // namespace

std::string SuggestForMissingCommand(const std::string& message,
                                     const std::vector<std::shared_ptr<VELStrongModule>>& modules) {
    // The engine's words for calling what is not there: "Demo.ShowNtoe is not a function".
    constexpr std::string_view kPrefix = "TypeError: ";
    std::string_view text = message;
    if (!text.starts_with(kPrefix))
        return {};
    text.remove_prefix(kPrefix.size());
    std::size_t end = std::string_view::npos;
    for (const std::string_view ending : {" is not a function", " is not a constructor"})
        if (text.ends_with(ending))
            end = text.size() - ending.size();
    const std::size_t dot = text.find('.');
    if (end == std::string_view::npos || dot == std::string_view::npos || dot > end)
        return {};
    const std::string_view object = text.substr(0, dot);
    const std::string_view member = text.substr(dot + 1, end - dot - 1);
    if (!IsName(object) || !IsName(member))
        return {};
    for (const auto& module : modules) {
        if (!module || module->GetShortName() != object)
            continue;
        std::vector<std::string> names{"help"};
        for (const auto& entry : module->GetEntries()) {
            if (entry.name == member)
                return {}; // it is there, only replaced
            names.push_back(entry.name);
        }
        const std::string suggestion = dorv::text::DidYouMean(member, names);
        return ": the module " + std::string(object) + " has no command '" + std::string(member) +
               "'" +
               (suggestion.empty() ? " (" + std::string(object) + ".help() lists them)"
                                   : "; " + suggestion);
    }
    return {};
}

} // namespace dorv::script
