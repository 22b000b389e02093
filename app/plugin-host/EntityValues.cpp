/*
 * Converts the view's entities to a script array of objects, each with a name and a renderId
 * array, in the order given; no entities give an empty array.
 */
#include "app/plugin-host/EntityValues.h"

#include "host/core/Utils.h"

namespace dorv::pluginhost {

using dorv::script::HostValue;
using VELCommandsNamespace::WeakValue;

HostValue EntitiesValue(const std::vector<dorv::view::Entity>& entities) {
    std::vector<HostValue> list;
    list.reserve(entities.size());
    for (const dorv::view::Entity& entity : entities) {
        std::vector<WeakValue> id;
        // Script numbers are doubles, exact for whole numbers up to 2^53.
        for (std::uint64_t part : entity.renderId)
            id.push_back(WeakValue::FromNumber(static_cast<double>(part)));
        list.push_back(HostValue::Object(
            {{"name", WeakValue::FromString(DorvCore::Utils::StringToWstring(entity.name))},
             {"renderId", WeakValue::FromArray(std::move(id))}}));
    }
    return HostValue::Array(std::move(list));
}

} // namespace dorv::pluginhost
