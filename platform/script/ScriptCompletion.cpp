// Completion of names at the prompt, found without running script code: only own data
// properties are read, so that no getter and no proxy trap of a script can hold it up.
#include "platform/script/EngineImpl.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertyDescriptor.h>
#include <js/Proxy.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <jsfriendapi.h>

#include <algorithm>
#include <cctype>

#include "platform/framework/TextCodec.h"

namespace dorv::script {

namespace {

bool IsIdentifierText(const std::string& name) {
    bool identifier = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return identifier;
}

// The next object on the prototype chain, or null at its end or at a proxy (whose prototype
// comes from a trap).
JSObject* PrototypeOf(JSContext* cx, JS::HandleObject object) {
    JS::RootedObject prototype(cx);
    if (js::IsProxy(object) || !JS_GetPrototype(cx, object, &prototype)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return prototype;
}

// The value of the data property `name` of the object or of its prototypes; false for an
// accessor, a proxy on the way, or no such property.
bool DataProperty(JSContext* cx, JS::HandleObject start, const std::string& name,
                  JS::MutableHandleValue value) {
    JS::RootedObject object(cx, start);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    while (object && !js::IsProxy(object)) {
        if (!JS_GetOwnPropertyDescriptor(cx, object, name.c_str(), &descriptor)) {
            JS_ClearPendingException(cx);
            return false;
        }
        if (descriptor.isSome()) {
            if (!descriptor->isDataDescriptor())
                return false;
            value.set(descriptor->value());
            return true;
        }
        object = PrototypeOf(cx, object);
    }
    return false;
}

void AddOwnNames(JSContext* cx, JS::HandleObject object, std::vector<std::string>& names) {
    JS::RootedIdVector ids(cx);
    if (!js::GetPropertyKeys(cx, object, JSITER_OWNONLY | JSITER_HIDDEN, &ids)) {
        JS_ClearPendingException(cx);
        return;
    }
    for (std::size_t i = 0; i < ids.length(); ++i)
        if (ids[i].isString())
            names.push_back(dorv::framework::Utf16ToUtf8(ToWide(cx, ids[i].toString())));
}

// The names an object offers: its own and its prototypes' up to Object.prototype (the global
// object: its own only); an options object its option names; another proxy none.
std::vector<std::string> MemberNames(JSContext* cx, JS::HandleObject start, bool global) {
    std::vector<std::string> names;
    JS::RootedObject objectPrototype(cx, JS::GetRealmObjectPrototype(cx));
    for (JS::RootedObject object(cx, start); object && (global || object != objectPrototype);
         object = PrototypeOf(cx, object)) {
        if (js::IsProxy(object)) {
            OptionNamesOf(cx, object, names);
            break;
        }
        AddOwnNames(cx, object, names);
        if (global)
            break;
    }
    return names;
}

} // namespace

// Reads a global let/const binding as the global scope reads it: nothing while it is still
// uninitialised.
bool ScriptEngine::Impl::LexicalValue(const std::string& name, JS::MutableHandleValue value) {
    JS::CompileOptions options(cx);
    options.setFileAndLine("<kernel>", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(cx, name.data(), name.size(), JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(cx, options, text, value)) {
        JS_ClearPendingException(cx);
        return false;
    }
    return true;
}

std::vector<std::string> ScriptEngine::Completions(const std::string& text) {
    JSContext* cx = m_impl->cx;
    std::vector<std::string> path;
    std::size_t start = 0;
    for (std::size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1)
        path.push_back(text.substr(start, dot - start));
    const std::string prefix = text.substr(start);
    if (!std::all_of(path.begin(), path.end(), IsIdentifierText))
        return {};
    std::vector<std::string> lexical;
    for (const WeakValue& name : m_impl->LexicalNames())
        lexical.push_back(dorv::framework::Utf16ToUtf8(name.AsString()));

    JS::RootedValue value(cx, JS::ObjectValue(**m_impl->global));
    std::size_t part = 0;
    bool own = false;
    if (!path.empty() && (!JS_HasOwnProperty(cx, *m_impl->global, path[0].c_str(), &own) || !own) &&
        std::find(lexical.begin(), lexical.end(), path[0]) != lexical.end()) {
        JS_ClearPendingException(cx);
        if (!m_impl->LexicalValue(path[0], &value))
            return {};
        part = 1;
    }
    JS::RootedObject object(cx);
    for (; part < path.size(); ++part) {
        if (value.isNullOrUndefined())
            return {};
        object = JS::ToObject(cx, value);
        if (!object || !DataProperty(cx, object, path[part], &value)) {
            JS_ClearPendingException(cx);
            return {};
        }
    }
    if (value.isNullOrUndefined() || !(object = JS::ToObject(cx, value))) {
        JS_ClearPendingException(cx);
        return {};
    }
    std::vector<std::string> names = MemberNames(cx, object, path.empty());
    if (path.empty())
        names.insert(names.end(), lexical.begin(), lexical.end());

    std::vector<std::string> found;
    const std::string base = text.substr(0, start);
    for (const std::string& name : names)
        if (name.starts_with(prefix) && IsIdentifierText(name))
            found.push_back(base + name);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace dorv::script
