// The natives the script kernel calls, and the conversions between script values and the
// framework's values.
#include "platform/script/EngineImpl.h"

#include <js/Array.h>
#include <js/MemoryFunctions.h>
#include <js/Object.h>
#include <js/Promise.h>
#include <js/Proxy.h>
#include <js/String.h>

#include <exception>
#include <stdexcept>

#include "platform/framework/CommandCall.h"
#include "platform/framework/ModuleDescription.h"
#include "platform/framework/TextCodec.h"

namespace dorv::script {

using dorv::framework::CommandError;
using VELCommandsNamespace::CommandOptionsConstructor;

// Gives one wide character per UTF-16 unit, even where wchar_t has 32 bits: a character outside
// the basic plane takes two. The string must not be null; a failed copy gives empty text.
std::wstring ToWide(JSContext* cx, JSString* text) {
    const std::size_t length = JS_GetStringLength(text);
    std::u16string units(length, u'\0');
    if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(units.data(), length), text))
        return {};
    return std::wstring(units.begin(), units.end());
}

// The reverse of ToWide: the text must already hold UTF-16 units, since each element is cut to 16
// bits. Null means the engine could not allocate, with its exception pending.
JSString* NewString(JSContext* cx, const std::wstring& text) {
    const std::u16string units(text.begin(), text.end());
    return JS_NewUCStringCopyN(cx, units.data(), units.size());
}

namespace {

// Ends the recursion of ToWeak, also for an array that contains itself. The kernel's own copying
// throws earlier, past depth 16.
constexpr int kMaxDepth = 32;
// What the collector is told an options object costs beyond its script objects.
constexpr std::size_t kOptionsBytes = 1024;

// Runs no conversion on other types, so no toString of a user's object can be entered from here.
std::string ToNarrow(JSContext* cx, JS::HandleValue value) {
    if (!value.isString())
        return {};
    return dorv::framework::Utf16ToUtf8(ToWide(cx, value.toString()));
}

// An options target holds its module's index and its command's name, and the options
// constructor once something reads, sets or passes it: the constructor makes the command and
// its fields (about 8 us), which a script that only makes the object does not wait for.
struct OptionsHolder {
    // Shared, so a call under way keeps the constructor alive even if the collector finalizes the
    // object that holds it.
    std::shared_ptr<CommandOptionsConstructor> options;
};
// The holder slot stays undefined until OptionsAt fills it; kOptionsSlots is the number of slots
// to reserve.
enum OptionsSlot : std::size_t { kHolderSlot, kModuleSlot, kCommandSlot, kOptionsSlots };

// Deletes the holder, if OptionsAt ever made one, and takes back exactly the bytes reported there,
// as the collector's count would drift otherwise. The class asks for foreground finalization, so
// the framework object is released on the engine's own thread.
void FinalizeOptions(JS::GCContext* gcx, JSObject* object) {
    if (auto* holder = JS::GetMaybePtrFromReservedSlot<OptionsHolder>(object, kHolderSlot)) {
        JS::RemoveAssociatedMemory(object, kOptionsBytes, JS::MemoryUse::DOMBinding);
        delete holder;
    }
    (void)gcx;
}

// No trace hook is needed: the engine traces the module and command slots itself, and the holder
// slot contains a native pointer.
constexpr JSClassOps kOptionsOps = {.addProperty = nullptr,
                                    .delProperty = nullptr,
                                    .enumerate = nullptr,
                                    .newEnumerate = nullptr,
                                    .resolve = nullptr,
                                    .mayResolve = nullptr,
                                    .finalize = &FinalizeOptions,
                                    .call = nullptr,
                                    .construct = nullptr,
                                    .trace = nullptr};
// Name, flags and class operations; the three further members stay null.
constexpr JSClass kOptionsClass = {
    "Options",    JSCLASS_HAS_RESERVED_SLOTS(kOptionsSlots) | JSCLASS_FOREGROUND_FINALIZE,
    &kOptionsOps, nullptr,
    nullptr,      nullptr};

// Converts plain script data (primitives and arrays of them); false for anything else.
bool ToWeak(JSContext* cx, JS::HandleValue value, WeakValue& out, int depth = 0) {
    // Undefined and null stay distinct here, an empty value against Null, and FromWeak keeps them
    // apart on the way back.
    if (value.isUndefined()) {
        out = WeakValue();
    } else if (value.isNull()) {
        out = WeakValue::Null();
    } else if (value.isBoolean()) {
        out = WeakValue::FromBool(value.toBoolean());
    } else if (value.isNumber()) {
        out = WeakValue::FromNumber(value.toNumber());
    } else if (value.isString()) {
        out = WeakValue::FromString(ToWide(cx, value.toString()));
    } else if (value.isObject() && depth < kMaxDepth) {
        bool array = false;
        JS::RootedObject object(cx, &value.toObject());
        // Functions, plain objects and typed arrays are turned down here without an exception; the
        // caller words the error.
        if (!JS::IsArrayObject(cx, object, &array) || !array)
            return false;
        uint32_t length = 0;
        if (!JS::GetArrayLength(cx, object, &length))
            return false;
        // Checked before the reserve: an array's length can be huge while it holds few elements,
        // as with new Array(4000000000). The throw needs a Guarded around the caller, which the
        // natives using this provide.
        if (length > dorv::framework::kMostArrayElements)
            throw CommandError("an array of " + std::to_string(length) +
                               " elements: the arrays of a call hold " +
                               std::to_string(dorv::framework::kMostArrayElements) + " at most");
        std::vector<WeakValue> items;
        items.reserve(length);
        JS::RootedValue item(cx);
        for (uint32_t i = 0; i < length; ++i) {
            WeakValue converted;
            // An element is one level deeper than its array, and one element that cannot be
            // converted makes the whole array fail.
            if (!JS_GetElement(cx, object, i, &item) || !ToWeak(cx, item, converted, depth + 1))
                return false;
            items.push_back(std::move(converted));
        }
        out = WeakValue::FromArray(std::move(items));
    } else {
        // Symbols and bigints end here, and so does an array nested 32 levels below the outermost
        // one.
        return false;
    }
    return true;
}

// Names a value that ToWeak turned down, for error text. It looks at the outer value alone, so [1,
// {}] is reported as an object.
std::string KindOf(JS::HandleValue value) {
    if (value.isObject())
        return JS::IsCallable(&value.toObject()) ? "a function" : "an object";
    if (value.isSymbol())
        return "a symbol";
    if (value.isBigInt())
        return "a bigint";
    return "a value of no script type";
}

// False means an engine failure with its exception pending. Strings and arrays go into a rooted
// place before anything else is allocated, as a collection may run at an allocation.
bool FromWeak(JSContext* cx, const WeakValue& value, JS::MutableHandleValue out) {
    switch (value.GetKind()) {
    case WeakValue::Kind::Null:
        out.setNull();
        return true;
    case WeakValue::Kind::Bool:
        out.setBoolean(value.AsBool());
        return true;
    case WeakValue::Kind::Number:
        out.setNumber(value.AsNumber());
        return true;
    case WeakValue::Kind::String: {
        JSString* text = NewString(cx, value.AsString());
        if (!text)
            return false;
        out.setString(text);
        return true;
    }
    case WeakValue::Kind::Array: {
        JS::RootedObject array(cx, JS::NewArrayObject(cx, value.AsArray().size()));
        if (!array)
            return false;
        JS::RootedValue item(cx);
        uint32_t i = 0;
        for (const WeakValue& element : value.AsArray())
            if (!FromWeak(cx, element, &item) || !JS_SetElement(cx, array, i++, item))
                return false;
        out.setObject(*array);
        return true;
    }
    default:
        out.setUndefined();
        return true;
    }
}

} // namespace

// Walks arrays and objects itself and hands other kinds to FromWeak. A false from any depth ends
// the conversion and leaves the engine's exception pending.
bool HostValueToScript(JSContext* cx, const HostValue& value, JS::MutableHandleValue out) {
    switch (value.GetKind()) {
    case HostValue::Kind::Array: {
        JS::RootedObject array(cx, JS::NewArrayObject(cx, value.AsArray().size()));
        if (!array)
            return false;
        JS::RootedValue item(cx);
        uint32_t i = 0;
        for (const HostValue& element : value.AsArray())
            if (!HostValueToScript(cx, element, &item) || !JS_SetElement(cx, array, i++, item))
                return false;
        out.setObject(*array);
        return true;
    }
    case HostValue::Kind::Object: {
        JS::RootedObject object(cx, JS_NewPlainObject(cx));
        if (!object)
            return false;
        JS::RootedValue field(cx);
        // Fields are defined rather than assigned, so no setter on Object.prototype runs, not even
        // for a field named __proto__.
        for (const auto& [name, element] : value.AsObject())
            if (!HostValueToScript(cx, element, &field) ||
                !JS_DefineProperty(cx, object, name.c_str(), field, JSPROP_ENUMERATE))
                return false;
        out.setObject(*object);
        return true;
    }
    default:
        return FromWeak(cx, value.AsValue(), out);
    }
}

namespace {

// Runs the native part of a script function; what it throws becomes a script error.
template <class Body> bool Guarded(JSContext* cx, Body&& body) {
    // No C++ exception may pass through the engine's frames. A false returned by the body goes
    // through unchanged, with whatever exception the engine has pending.
    try {
        return body();
    } catch (const std::exception& error) {
        JS_ReportErrorUTF8(cx, "%s", error.what());
    } catch (...) {
        JS_ReportErrorUTF8(cx, "unknown error");
    }
    return false;
}

VELStrongModule& ModuleAt(JSContext* cx, JS::HandleValue index) {
    auto& modules = ScriptEngine::Impl::Of(cx).modules;
    // Anything but a number becomes -1 and fails the range test. The test is written as a negation
    // so that NaN fails too, and it comes before the cast, which is undefined for values out of
    // range.
    const double i = index.isNumber() ? index.toNumber() : -1;
    if (!(i >= 0 && i < static_cast<double>(modules.size())))
        throw std::logic_error("no such module");
    return *modules[static_cast<std::size_t>(i)];
}

// The options constructor of an options target, made at its first use; null for another value.
std::shared_ptr<CommandOptionsConstructor> OptionsAt(JSContext* cx, JS::HandleValue target) {
    // The class pointer identifies a target. A proxy has another class, so the options object that
    // script holds does not pass; its target does.
    if (!target.isObject() || JS::GetClass(&target.toObject()) != &kOptionsClass)
        return nullptr;
    JSObject* object = &target.toObject();
    // Later uses share the one constructor, so an option set earlier is seen by a later read or
    // call.
    if (auto* holder = JS::GetMaybePtrFromReservedSlot<OptionsHolder>(object, kHolderSlot))
        return holder->options;
    JS::RootedValue module(cx, JS::GetReservedSlot(object, kModuleSlot));
    JS::RootedValue command(cx, JS::GetReservedSlot(object, kCommandSlot));
    // If this throws, the holder slot is still empty and the next use tries again.
    auto options = dorv::framework::CreateOptions(ModuleAt(cx, module), ToNarrow(cx, command));
    // The slot owns the holder from here on, until FinalizeOptions deletes it.
    JS_SetReservedSlot(object, kHolderSlot, JS::PrivateValue(new OptionsHolder{options}));
    JS::AddAssociatedMemory(object, kOptionsBytes, JS::MemoryUse::DOMBinding);
    return options;
}

// Positional or named values of a call: arrays the kernel made.
bool ReadArray(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject array,
               uint32_t& length) {
    // A logic_error, as this points to the script glue and not to the user's arguments.
    if (!value.isObject())
        throw std::logic_error("the kernel passed no array");
    array.set(&value.toObject());
    return JS::GetArrayLength(cx, array, &length);
}

// call(moduleIndex, name, positional, named or null, options target or null)
bool Call(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        // Missing arguments read as undefined through get, so the type tests below also cover a
        // call with too few.
        const VELStrongModule& module = ModuleAt(cx, args.get(0));
        const std::string name = ToNarrow(cx, args.get(1));
        dorv::framework::CallArguments arguments;
        JS::RootedObject array(cx);
        uint32_t count = 0;
        if (!ReadArray(cx, args.get(2), &array, count))
            return false;
        JS::RootedValue item(cx);
        for (uint32_t i = 0; i < count; ++i) {
            if (!JS_GetElement(cx, array, i, &item))
                return false;
            WeakValue value;
            // Arguments are counted from 1 in the text: for f(1, g) with a function g it starts
            // 'f: argument 2 is a function'.
            if (!ToWeak(cx, item, value))
                throw CommandError(name + ": argument " + std::to_string(i + 1) + " is " +
                                   KindOf(item) +
                                   ", which no argument takes (named arguments go in a last "
                                   "object)");
            arguments.positional.push_back(std::move(value));
        }
        // Each named argument comes as a two-element array of key and value, in the order the
        // kernel met the keys.
        if (args.get(3).isObject()) {
            if (!ReadArray(cx, args.get(3), &array, count))
                return false;
            JS::RootedObject pair(cx);
            JS::RootedValue key(cx);
            for (uint32_t i = 0; i < count; ++i) {
                if (!JS_GetElement(cx, array, i, &item) || !item.isObject())
                    return false;
                // The two-element array needs its own root, since item is overwritten with its
                // second element.
                pair = &item.toObject();
                if (!JS_GetElement(cx, pair, 0, &key) || !JS_GetElement(cx, pair, 1, &item))
                    return false;
                const std::string field = ToNarrow(cx, key);
                WeakValue value;
                if (!ToWeak(cx, item, value))
                    throw CommandError(name + ": argument '" + field + "' is " + KindOf(item) +
                                       ", which no argument takes");
                arguments.named.emplace_back(field, std::move(value));
            }
        }
        if (args.get(4).isObject()) {
            // An object that is no options target gives null here and is refused, rather than
            // dropped in silence.
            arguments.options = OptionsAt(cx, args.get(4));
            if (!arguments.options)
                throw CommandError(name + ": the options object is no longer valid");
        }
        // By now the arguments have been converted, so a value that is turned down stops the call
        // before the command runs.
        const WeakValue result = dorv::framework::CallCommand(module, name, arguments);
        return FromWeak(cx, result, args.rval());
    });
}

// optionsTarget(value): the target of an options object, or null.
bool OptionsTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNull();
    if (!args.get(0).isObject())
        return true;
    JSObject* object = &args.get(0).toObject();
    if (js::IsProxy(object)) {
        // Reads the target straight from the proxy, so no trap runs. It is null for a revoked
        // proxy.
        JSObject* target = js::GetProxyTargetObject(object);
        if (target && JS::GetClass(target) == &kOptionsClass)
            args.rval().setObject(*target);
    }
    (void)cx;
    return true;
}

} // namespace

// Tells whether the object is an options object and adds its names, making the constructor if this
// is the first use. The answer stays true when the names cannot be had: the exception is dropped
// and the list keeps what it got.
bool OptionNamesOf(JSContext* cx, JS::HandleObject object, std::vector<std::string>& names) {
    JSObject* target = js::IsProxy(object) ? js::GetProxyTargetObject(object) : nullptr;
    if (!target || JS::GetClass(target) != &kOptionsClass)
        return false;
    JS::RootedValue value(cx, JS::ObjectValue(*target));
    try {
        if (const auto options = OptionsAt(cx, value))
            for (const auto& option : options->GetOptionProperties())
                names.push_back(option.GetName());
    } catch (const std::exception&) {
    }
    return true;
}

namespace {

// newOptions(moduleIndex, commandName): the target of a new options object.
bool NewOptions(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSObject* target = JS_NewObject(cx, &kOptionsClass);
    if (!target)
        return false;
    // Neither value is checked now; OptionsAt reads them at the first use, where ModuleAt tests
    // the index. The holder slot is left undefined, which marks the constructor as not yet made.
    JS_SetReservedSlot(target, kModuleSlot, args.get(0));
    JS_SetReservedSlot(target, kCommandSlot, args.get(1));
    args.rval().setObject(*target);
    return true;
}

// hasOption(target, key)
bool HasOption(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        const auto options = OptionsAt(cx, args.get(0));
        args.rval().setBoolean(options && options->HasOption(ToNarrow(cx, args.get(1))));
        return true;
    });
}

// optionNames(target): the option names, in the command's declaration order.
bool OptionNames(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        std::vector<WeakValue> names;
        if (const auto options = OptionsAt(cx, args.get(0)))
            for (const auto& option : options->GetOptionProperties())
                names.push_back(
                    WeakValue::FromString(dorv::framework::Utf8ToUtf16(option.GetName())));
        return FromWeak(cx, WeakValue::FromArray(std::move(names)), args.rval());
    });
}

// optionsName(target): the name of the options object's type.
bool OptionsName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        const auto options = OptionsAt(cx, args.get(0));
        const std::string name = options ? options->GetName() : "Options";
        return FromWeak(cx, WeakValue::FromString(dorv::framework::Utf8ToUtf16(name)), args.rval());
    });
}

// getOption(target, key)
bool GetOption(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        const auto options = OptionsAt(cx, args.get(0));
        // Without a constructor the empty value is passed on, which script sees as undefined.
        return FromWeak(cx, options ? options->GetOption(ToNarrow(cx, args.get(1))) : WeakValue(),
                        args.rval());
    });
}

// setOption(target, key, value)
bool SetOption(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        const auto options = OptionsAt(cx, args.get(0));
        // Reading tolerates a missing constructor, but a write would be lost, so here it is an
        // error.
        if (!options)
            throw std::runtime_error("the options object is no longer valid");
        const std::string key = ToNarrow(cx, args.get(1));
        WeakValue value;
        // Converted before the option is touched, so a refused value leaves the old one in place.
        if (!ToWeak(cx, args.get(2), value))
            throw CommandError(options->GetName() + ": option '" + key + "' is set to " +
                               KindOf(args.get(2)) + ", which no option takes");
        dorv::framework::SetOptionField(*options, key, value);
        args.rval().setUndefined();
        return true;
    });
}

// help(moduleIndex, commandName or null)
bool Help(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        ScriptEngine::Impl& engine = ScriptEngine::Impl::Of(cx);
        const VELStrongModule& module = ModuleAt(cx, args.get(0));
        const auto info = dorv::framework::DescribeModule(module);
        // The kernel sends null when no name was given; other non-strings print the whole module
        // as well.
        if (!args.get(1).isString()) {
            engine.owner.Print(
                dorv::framework::Utf8ToUtf16(dorv::framework::FormatModuleText(info)));
        } else {
            const std::string name = ToNarrow(cx, args.get(1));
            const std::string text = dorv::framework::FormatCommandText(info, name);
            // Empty text is the sign of an unknown command; Guarded turns the throw into a script
            // error.
            if (text.empty())
                throw CommandError(dorv::framework::UnknownCommandMessage(module, name, false));
            engine.owner.Print(dorv::framework::Utf8ToUtf16(text));
        }
        args.rval().setUndefined();
        return true;
    });
}

// host(id, arguments)
bool Host(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        ScriptEngine::Impl& engine = ScriptEngine::Impl::Of(cx);
        // The same range test as in ModuleAt: a non-number becomes -1, and NaN fails the negated
        // comparison.
        const double id = args.get(0).isNumber() ? args.get(0).toNumber() : -1;
        if (!(id >= 0 && id < static_cast<double>(engine.hostFunctions.size())))
            throw std::logic_error("no such host function");
        JS::RootedObject array(cx);
        uint32_t count = 0;
        if (!ReadArray(cx, args.get(1), &array, count))
            return false;
        std::vector<WeakValue> arguments;
        JS::RootedValue item(cx);
        for (uint32_t i = 0; i < count; ++i) {
            WeakValue value;
            if (!JS_GetElement(cx, array, i, &item))
                return false;
            if (!ToWeak(cx, item, value))
                throw std::invalid_argument("argument " + std::to_string(i + 1) + " is " +
                                            KindOf(item) + ", which this function does not take");
            arguments.push_back(std::move(value));
        }
        // A copy, so the callable stays alive if it changes the list of host functions while it
        // runs.
        const HostFunction function = engine.hostFunctions[static_cast<std::size_t>(id)];
        return HostValueToScript(cx, function(arguments), args.rval());
    });
}

// print(text)
bool PrintText(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return Guarded(cx, [&] {
        // The kernel joins its arguments to one string first; another type prints nothing.
        if (args.get(0).isString())
            ScriptEngine::Impl::Of(cx).owner.Print(ToWide(cx, args.get(0).toString()));
        args.rval().setUndefined();
        return true;
    });
}

// promiseState(promise): [state, result]
bool PromiseState(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject promise(cx, args.get(0).isObject() ? &args.get(0).toObject() : nullptr);
    if (!promise || !JS::IsPromiseObject(promise)) {
        JS_ReportErrorUTF8(cx, "not a promise");
        return false;
    }
    const JS::PromiseState state = JS::GetPromiseState(promise);
    const char* name = state == JS::PromiseState::Pending     ? "pending"
                       : state == JS::PromiseState::Fulfilled ? "fulfilled"
                                                              : "rejected";
    // Both elements start as undefined, so a pending promise gives ['pending', undefined] and one
    // fulfilled with 5 gives ['fulfilled', 5]. The result may be asked for once the promise is
    // settled and not before.
    JS::RootedValueArray<2> pair(cx);
    pair[0].setString(JS_NewStringCopyZ(cx, name));
    if (state != JS::PromiseState::Pending)
        pair[1].set(JS::GetPromiseResult(promise));
    JSObject* array = JS::NewArrayObject(cx, pair);
    if (!array)
        return false;
    args.rval().setObject(*array);
    return true;
}

// proxyTarget(value): undefined for what is not a proxy, null for a revoked one.
bool ProxyTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (args.get(0).isObject() && js::IsProxy(&args.get(0).toObject())) {
        // Looks past the proxy without running its traps. A revoked proxy has no target left, and
        // null keeps it apart from a value that is no proxy.
        JSObject* target = js::GetProxyTargetObject(&args.get(0).toObject());
        if (target)
            args.rval().setObject(*target);
        else
            args.rval().setNull();
    }
    (void)cx;
    return true;
}

// The number is the function's length property and is not enforced, which is why the natives read
// their arguments through get.
constexpr JSFunctionSpec kNatives[] = {
    JS_FN("call", Call, 5, 0),
    JS_FN("optionsTarget", OptionsTarget, 1, 0),
    JS_FN("newOptions", NewOptions, 2, 0),
    JS_FN("hasOption", HasOption, 2, 0),
    JS_FN("getOption", GetOption, 2, 0),
    JS_FN("optionNames", OptionNames, 1, 0),
    JS_FN("optionsName", OptionsName, 1, 0),
    JS_FN("setOption", SetOption, 3, 0),
    JS_FN("help", Help, 2, 0),
    JS_FN("host", Host, 2, 0),
    JS_FN("print", PrintText, 1, 0),
    JS_FN("promiseState", PromiseState, 1, 0),
    JS_FN("proxyTarget", ProxyTarget, 1, 0),
    JS_FS_END,
};

} // namespace

bool DefineNatives(JSContext* cx, JS::HandleObject natives) {
    // Flags of 0 keep mostElements out of enumeration. It gives script the same limit that ToWeak
    // enforces.
    return JS_DefineFunctions(cx, natives, kNatives) &&
           JS_DefineProperty(cx, natives, "mostElements",
                             static_cast<double>(dorv::framework::kMostArrayElements), 0);
}

} // namespace dorv::script
