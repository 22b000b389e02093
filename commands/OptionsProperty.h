#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "host/framework/CommandBase.h"
#include "host/framework/StrongTypeProperty.h"

namespace VELCommandsNamespace {

// The options twin of a property with value type T: no value of its own, it reaches the
// target command's property of the same name.
template <class T> class StrongTypeOptionsPropertyImpl : public StrongTypePropertyImplBase {
public:
    StrongTypeOptionsPropertyImpl(const std::string& name, const std::wstring& description)
        : StrongTypePropertyImplBase(name, description) {}
    ~StrongTypeOptionsPropertyImpl() override = default;

    bool SetOnCommand(std::shared_ptr<CommandBase>* target,
                      std::shared_ptr<const WeakValue> value) override {
        // An empty shared pointer is no command either.
        if (!target || !*target)
            throw std::runtime_error("Attempted to set property on NULL CommandBase pointer");
        return (*target)->GetReflectionInfo().GetProperties().SetPropertyFrom(GetName(),
                                                                              std::move(value));
    }

    void GetFromCommand(std::shared_ptr<CommandBase>* target,
                        std::shared_ptr<WeakValue>& out) override {
        if (!target || !*target)
            return;
        (*target)->GetReflectionInfo().GetProperties().GetPropertyValue(GetName(), out);
    }

    void* NullQueryA() override { return nullptr; }
    void* NullQueryB() override { return nullptr; }
    std::string EmptyTextQuery() override { return std::string(); }
};

template <class Owner, class T> class StrongTypeProperty;

// The handle of an options twin.
template <class T>
class StrongTypeProperty<std::shared_ptr<CommandBase>, T> : public StrongTypePropertyBase {
public:
    explicit StrongTypeProperty(const StrongTypePropertyBase& base)
        : StrongTypePropertyBase(base) {}
    ~StrongTypeProperty() override = default;
};

} // namespace VELCommandsNamespace
