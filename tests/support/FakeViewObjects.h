// The tests' view-object container: owns its objects and drives them as the host's view does
// (built with Render while not built, refreshed with DoDisplay), when added and on Update.
#pragma once

#include "host/core/ViewObjects.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorv::test {

class FakeViewObjects final : public DorvCore::ViewObjectContainer {
public:
    ~FakeViewObjects() override {
        // Later objects go first, as the host's view removes them.
        while (!objects.empty())
            objects.pop_back();
    }
    DorvCore::AViewObject* FindViewObject(const std::string& name) override {
        for (auto& [key, object] : objects)
            if (key == name)
                return object.get();
        return nullptr;
    }
    // An object added under a name already held replaces the one held, as in the host's view.
    void AddViewObject(const std::string& name, DorvCore::AViewObject* object) override {
        std::unique_ptr<DorvCore::AViewObject> owned(object);
        auto held = std::find_if(objects.begin(), objects.end(),
                                 [&name](const auto& entry) { return entry.first == name; });
        if (held != objects.end())
            held->second = std::move(owned);
        else
            objects.emplace_back(name, std::move(owned));
        Drive(*object);
        ++added;
    }
    void Update() {
        for (auto& entry : objects)
            Drive(*entry.second);
    }
    static void Drive(DorvCore::AViewObject& object) {
        if (object.IsShown())
            object.Render();
        else if (object.IsBuilt())
            object.DoDisplay();
    }

    std::vector<std::pair<std::string, std::unique_ptr<DorvCore::AViewObject>>> objects;
    int added = 0;
};

} // namespace dorv::test
