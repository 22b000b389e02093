/*
 * Runs scripts in a Duktape heap and lets them call framework commands, options objects and host
 * functions. The constructor evaluates the kernel script and hands it a table of natives; the
 * kernel object it gets back then builds the module objects, options objects and host function
 * wrappers that scripts use. Scripts refer to C++ objects by number: modules and host functions by
 * vector position, options by an id in a map. A native finds its engine through the heap stash,
 * converts arguments to WeakValue, calls the framework and pushes the result; C++ exceptions turn
 * into script errors. Register modules and host functions before running scripts that use them.
 */
#include "platform/script/DuktapeEngine.h"

#include <duktape.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/framework/CommandCall.h"
#include "platform/framework/ModuleDescription.h"
#include "platform/framework/TextCodec.h"
#include "platform/script/ScriptKernel.h"

namespace dorv::script {

using dorv::framework::CommandError;
using VELCommandsNamespace::CommandOptionsConstructor;

namespace {

// Hidden symbols cannot be spelled in script source, so a script can neither read nor overwrite
// the properties stored under these keys.
const char* const kEngineKey = DUK_HIDDEN_SYMBOL("engine");
const char* const kKernelKey = DUK_HIDDEN_SYMBOL("kernel");
const char* const kOptionsIdKey = DUK_HIDDEN_SYMBOL("optionsId");
const char* const kOptionsTargetKey = DUK_HIDDEN_SYMBOL("optionsTarget");
// Bounds the nesting ToWeak accepts, which also ends the recursion on an array that contains
// itself.
constexpr int kMaxDepth = 32;

// Duktape keeps strings as CESU-8, where a character beyond U+FFFF is two surrogates of three
// bytes each, so a UTF-8 decoder would not do. Nothing is coerced: a value that is not a string
// gives an empty text.
std::wstring ToWide(duk_context* ctx, duk_idx_t index) {
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx, index, &length);
    return text ? dorv::framework::Cesu8ToUtf16(std::string(text, length)) : std::wstring();
}

// Goes through UTF-16 so that surrogate pairs come out as proper four-byte UTF-8, the form the
// framework's names and messages use.
std::string ToNarrow(duk_context* ctx, duk_idx_t index) {
    return dorv::framework::Utf16ToUtf8(ToWide(ctx, index));
}

// The reverse of ToWide. The explicit length keeps zero characters inside the text.
void PushWide(duk_context* ctx, const std::wstring& text) {
    const std::string cesu = dorv::framework::Utf16ToCesu8(text);
    duk_push_lstring(ctx, cesu.data(), cesu.size());
}

// Converts plain script data (primitives and arrays of them); false for anything else.
bool ToWeak(duk_context* ctx, duk_idx_t index, WeakValue& out, int depth = 0) {
    // Leaves the value stack as it found it on both outcomes, and sets `out` only on success.
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_UNDEFINED:
        out = WeakValue();
        return true;
    case DUK_TYPE_NULL:
        out = WeakValue::Null();
        return true;
    case DUK_TYPE_BOOLEAN:
        out = WeakValue::FromBool(duk_get_boolean(ctx, index) != 0);
        return true;
    case DUK_TYPE_NUMBER:
        out = WeakValue::FromNumber(duk_get_number(ctx, index));
        return true;
    case DUK_TYPE_STRING:
        out = WeakValue::FromString(ToWide(ctx, index));
        return true;
    case DUK_TYPE_OBJECT:
        // Depth counts from 0 for the outermost array, so 32 nested arrays (depths 0 to 31) pass
        // and a 33rd is refused, even when empty.
        if (duk_is_array(ctx, index) && depth < kMaxDepth) {
            // Pushing an item shifts relative indices: a caller's -1 would then mean the item
            // instead of the array. The absolute index stays right throughout the loop.
            index = duk_normalize_index(ctx, index);
            std::vector<WeakValue> items;
            const duk_size_t length = duk_get_length(ctx, index);
            for (duk_size_t i = 0; i < length; ++i) {
                // A hole in the array reads as undefined and becomes a default WeakValue, so later
                // items keep their positions.
                duk_get_prop_index(ctx, index, static_cast<duk_uarridx_t>(i));
                WeakValue item;
                const bool ok = ToWeak(ctx, -1, item, depth + 1);
                // Popped before the result is tested, so that the early return leaves nothing
                // behind.
                duk_pop(ctx);
                if (!ok)
                    return false;
                items.push_back(std::move(item));
            }
            out = WeakValue::FromArray(std::move(items));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Words for the error messages about values ToWeak refused. Functions are objects to Duktape too,
// so they are tested first. An array refused for its depth or for one of its items is reported as
// "an object".
const char* KindOf(duk_context* ctx, duk_idx_t index) {
    if (duk_is_function(ctx, index))
        return "a function";
    if (duk_is_object(ctx, index))
        return "an object";
    return "a value of no script type";
}

// Pushes exactly one value, whatever the kind; the array case relies on this when it stores its
// items.
void PushWeak(duk_context* ctx, const WeakValue& value) {
    switch (value.GetKind()) {
    case WeakValue::Kind::Null:
        duk_push_null(ctx);
        break;
    case WeakValue::Kind::Bool:
        duk_push_boolean(ctx, value.AsBool() ? 1 : 0);
        break;
    case WeakValue::Kind::Number:
        duk_push_number(ctx, value.AsNumber());
        break;
    case WeakValue::Kind::String:
        PushWide(ctx, value.AsString());
        break;
    case WeakValue::Kind::Array: {
        // This index is absolute, so it still names the array while items are pushed above it.
        // Storing an item pops it again.
        const duk_idx_t array = duk_push_array(ctx);
        duk_uarridx_t i = 0;
        for (const WeakValue& item : value.AsArray()) {
            PushWeak(ctx, item);
            duk_put_prop_index(ctx, array, i++);
        }
        break;
    }
    // Covers the undefined value and kinds without a case above.
    default:
        duk_push_undefined(ctx);
    }
}

// Runs the native part of a script function. What it throws becomes a script error, raised
// after every C++ object of the call has been destroyed.
template <class Body> duk_ret_t Guarded(duk_context* ctx, Body&& body) {
    // Only plain values live out here, since duk_throw leaves by longjmp in a default Duktape
    // build and would skip destructors.
    bool failed = false;
    duk_ret_t result = 0;
    {
        // The inner scope ends the life of the message before the throw. The error object has its
        // own copy by then.
        std::string message;
        try {
            result = body();
        } catch (const std::exception& error) {
            message = error.what();
            failed = true;
        } catch (...) {
            message = "unknown error";
            failed = true;
        }
        // The message goes through "%s" because it may contain percent signs, which would
        // otherwise be read as format directives.
        if (failed)
            duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message.c_str());
    }
    // Throws the error object on top of the stack; control does not come back here.
    if (failed)
        return duk_throw(ctx);
    return result;
}

// Duktape calls this for errors raised outside a protected call and for internal failures. It must
// not return, because the heap is in no state to go on, hence the abort.
void FatalHandler(void*, const char* message) {
    std::fprintf(stderr, "script engine: fatal error: %s\n", message ? message : "unknown");
    std::abort();
}

} // namespace

// The functions the script kernel calls.
struct DuktapeEngine::Natives {
    // Reads the pointer the constructor left in the stash, a place scripts cannot reach. This lets
    // the natives be plain functions and still serve several engines, one per heap.
    static DuktapeEngine& Engine(duk_context* ctx) {
        duk_push_heap_stash(ctx);
        duk_get_prop_string(ctx, -1, kEngineKey);
        auto* engine = static_cast<DuktapeEngine*>(duk_get_pointer(ctx, -1));
        duk_pop_2(ctx);
        return *engine;
    }

    // Turns the index that bind received at registration back into the module. It throws a C++
    // exception on a bad index, so callers run it inside Guarded.
    static VELStrongModule& Module(DuktapeEngine& engine, duk_context* ctx, duk_idx_t index) {
        const auto i = static_cast<std::size_t>(duk_get_uint(ctx, index));
        if (i >= engine.m_modules.size())
            throw std::logic_error("no such module");
        return *engine.m_modules[i];
    }

    // Null for an id that is unknown or already released. The returned shared pointer keeps the
    // constructor alive during a call even if the garbage collector releases the map entry
    // meanwhile.
    static std::shared_ptr<CommandOptionsConstructor> Options(DuktapeEngine& engine,
                                                              duk_context* ctx, duk_idx_t index) {
        const auto found = engine.m_options.find(duk_get_int(ctx, index));
        return found == engine.m_options.end() ? nullptr : found->second;
    }

    // call(moduleIndex, name, positional, named, optionsId)
    static duk_ret_t Call(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            DuktapeEngine& engine = Engine(ctx);
            const VELStrongModule& module = Module(engine, ctx, 0);
            const std::string name = ToNarrow(ctx, 1);
            dorv::framework::CallArguments arguments;
            const duk_size_t count = duk_get_length(ctx, 2);
            for (duk_size_t i = 0; i < count; ++i) {
                duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(i));
                WeakValue value;
                const bool ok = ToWeak(ctx, -1, value);
                // The kind has to be read while the value is still on the stack, before the pop.
                const std::string kind = ok ? "" : KindOf(ctx, -1);
                duk_pop(ctx);
                if (!ok)
                    throw CommandError(name + ": argument " + std::to_string(i + 1) + " is " +
                                       kind +
                                       ", which no argument takes (named arguments go in a "
                                       "last object)");
                arguments.positional.push_back(std::move(value));
            }
            // Named arguments come as an array of [key, value] pairs, which keeps their order.
            // Anything but an array means there are none.
            if (duk_is_array(ctx, 3)) {
                const duk_size_t named = duk_get_length(ctx, 3);
                for (duk_size_t i = 0; i < named; ++i) {
                    duk_get_prop_index(ctx, 3, static_cast<duk_uarridx_t>(i));
                    duk_get_prop_index(ctx, -1, 0);
                    const std::string key = ToNarrow(ctx, -1);
                    // The key now lies on top, so the pair is at -2. After this push the stack
                    // holds pair, key and value, which the pop of three removes together.
                    duk_get_prop_index(ctx, -2, 1);
                    WeakValue value;
                    const bool ok = ToWeak(ctx, -1, value);
                    const std::string kind = ok ? "" : KindOf(ctx, -1);
                    duk_pop_3(ctx);
                    if (!ok)
                        throw CommandError(name + ": argument '" + key + "' is " + kind +
                                           ", which no argument takes");
                    arguments.named.emplace_back(key, std::move(value));
                }
            }
            // A negative id, as OptionsId gives for other values, means the call has no options
            // object. A valid-looking id with no entry is an error rather than a call without
            // options.
            if (duk_get_int(ctx, 4) >= 0) {
                arguments.options = Options(engine, ctx, 4);
                if (!arguments.options)
                    throw CommandError(name + ": the options object is no longer valid");
            }
            const WeakValue result = dorv::framework::CallCommand(module, name, arguments);
            PushWeak(ctx, result);
            return duk_ret_t(1);
        });
    }

    // optionsId(object): the id of an options object, or -1.
    static duk_ret_t OptionsId(duk_context* ctx) {
        // Holds no C++ object with a destructor and calls nothing that throws, so it needs no
        // Guarded.
        int id = -1;
        if (duk_is_object(ctx, 0)) {
            duk_get_prop_string(ctx, 0, kOptionsIdKey);
            if (duk_is_number(ctx, -1))
                id = duk_get_int(ctx, -1);
            duk_pop(ctx);
        }
        duk_push_int(ctx, id);
        return 1;
    }

    // newOptions(moduleIndex, commandName)
    static duk_ret_t NewOptions(duk_context* ctx) {
        // Filled in by the guarded part. When that part fails, Guarded raises the script error and
        // the code below does not run, so -1 is not stored anywhere.
        int id = -1;
        const duk_ret_t made = Guarded(ctx, [ctx, &id] {
            DuktapeEngine& engine = Engine(ctx);
            auto options = dorv::framework::CreateOptions(Module(engine, ctx, 0), ToNarrow(ctx, 1));
            // Ids count up and are not reused after a release, so a stale id finds no entry
            // instead of somebody else's options.
            id = engine.m_nextOptionsId++;
            engine.m_options[id] = std::move(options);
            return duk_ret_t(0);
        });
        (void)made;
        // Runs outside Guarded: just integers are alive here, so an error from the kernel may
        // unwind straight to the script.
        duk_push_heap_stash(ctx);
        duk_get_prop_string(ctx, -1, kKernelKey);
        duk_get_prop_string(ctx, -1, "makeOptions");
        duk_push_int(ctx, id);
        // The target object owns the map entry: it carries the id under its own key and has the
        // finalizer. The entry therefore lasts as long as the target stays reachable.
        duk_push_object(ctx);
        duk_push_int(ctx, id);
        duk_put_prop_string(ctx, -2, kOptionsTargetKey);
        duk_push_c_function(ctx, &Natives::ReleaseOptions, 1);
        duk_set_finalizer(ctx, -2);
        // Calls makeOptions(id, target), which leaves the object the script will get in place of
        // the function and its arguments.
        duk_call(ctx, 2);
        // The result is marked with a second key, the one OptionsId looks for. This is how a later
        // call recognises the object as options.
        duk_push_int(ctx, id);
        duk_put_prop_string(ctx, -2, kOptionsIdKey);
        return 1;
    }

    // Finalizer of an options object's target: the options constructor goes with it.
    static duk_ret_t ReleaseOptions(duk_context* ctx) {
        // Runs during garbage collection and also while the heap is destroyed, so the engine and
        // its map must still exist then. Erasing an id that is already gone does nothing.
        duk_get_prop_string(ctx, 0, kOptionsTargetKey);
        if (duk_is_number(ctx, -1))
            Engine(ctx).m_options.erase(duk_get_int(ctx, -1));
        duk_pop(ctx);
        return 0;
    }

    // hasOption(id, key)
    static duk_ret_t HasOption(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            const auto options = Options(Engine(ctx), ctx, 0);
            // A released or unknown id answers false; GetOption likewise gives undefined and
            // OptionNames an empty array. SetOption alone raises an error, as the write would be
            // lost.
            duk_push_boolean(ctx, options && options->HasOption(ToNarrow(ctx, 1)) ? 1 : 0);
            return duk_ret_t(1);
        });
    }

    // optionNames(id): the option names, in the target's declaration order.
    static duk_ret_t OptionNames(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            const auto options = Options(Engine(ctx), ctx, 0);
            const duk_idx_t names = duk_push_array(ctx);
            duk_uarridx_t i = 0;
            if (options) {
                for (const auto& option : options->GetOptionProperties()) {
                    PushWide(ctx, dorv::framework::Utf8ToUtf16(option.GetName()));
                    duk_put_prop_index(ctx, names, i++);
                }
            }
            return duk_ret_t(1);
        });
    }

    // getOption(id, key)
    static duk_ret_t GetOption(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            const auto options = Options(Engine(ctx), ctx, 0);
            PushWeak(ctx, options ? options->GetOption(ToNarrow(ctx, 1)) : WeakValue());
            return duk_ret_t(1);
        });
    }

    // setOption(id, key, value)
    static duk_ret_t SetOption(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            const auto options = Options(Engine(ctx), ctx, 0);
            if (!options)
                throw std::runtime_error("the options object is no longer valid");
            const std::string key = ToNarrow(ctx, 1);
            WeakValue value;
            if (!ToWeak(ctx, 2, value))
                throw CommandError(options->GetName() + ": option '" + key + "' is set to " +
                                   KindOf(ctx, 2) + ", which no option takes");
            dorv::framework::SetOptionField(*options, key, value);
            return duk_ret_t(0);
        });
    }

    // help(moduleIndex, commandName or null)
    static duk_ret_t Help(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            DuktapeEngine& engine = Engine(ctx);
            const VELStrongModule& module = Module(engine, ctx, 0);
            const auto info = dorv::framework::DescribeModule(module);
            // Without a command name the text for the whole module is printed.
            if (duk_is_null_or_undefined(ctx, 1)) {
                engine.Print(dorv::framework::Utf8ToUtf16(dorv::framework::FormatModuleText(info)));
            } else {
                const std::string name = ToNarrow(ctx, 1);
                const std::string text = dorv::framework::FormatCommandText(info, name);
                // An empty text is the sign that the module has no such command.
                if (text.empty())
                    throw CommandError(dorv::framework::UnknownCommandMessage(module, name, false));
                engine.Print(dorv::framework::Utf8ToUtf16(text));
            }
            return duk_ret_t(0);
        });
    }

    // host(id, arguments)
    static duk_ret_t Host(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            DuktapeEngine& engine = Engine(ctx);
            const auto id = static_cast<std::size_t>(duk_get_uint(ctx, 0));
            if (id >= engine.m_hostFunctions.size())
                throw std::logic_error("no such host function");
            std::vector<WeakValue> arguments;
            const duk_size_t count = duk_get_length(ctx, 1);
            for (duk_size_t i = 0; i < count; ++i) {
                duk_get_prop_index(ctx, 1, static_cast<duk_uarridx_t>(i));
                WeakValue value;
                const bool ok = ToWeak(ctx, -1, value);
                const std::string kind = ok ? "" : KindOf(ctx, -1);
                duk_pop(ctx);
                if (!ok)
                    throw std::invalid_argument("argument " + std::to_string(i + 1) + " is " +
                                                kind + ", which this function does not take");
                arguments.push_back(std::move(value));
            }
            // Copied on purpose: the function may itself add host functions, and a growing vector
            // would move the one that is running.
            const HostFunction function = engine.m_hostFunctions[id];
            PushWeak(ctx, function(arguments));
            return duk_ret_t(1);
        });
    }

    // print(text)
    static duk_ret_t PrintText(duk_context* ctx) {
        return Guarded(ctx, [ctx] {
            // Expects a string already, since ToWide converts no other type.
            Engine(ctx).Print(ToWide(ctx, 0));
            return duk_ret_t(0);
        });
    }
};

// Destroying the heap runs the pending finalizers, ReleaseOptions among them.
void DuktapeEngine::HeapDeleter::operator()(duk_hthread* context) const {
    duk_destroy_heap(context);
}

// The heap stores this object's address, so the engine must stay where it is for as long as the
// heap lives.
DuktapeEngine::DuktapeEngine()
    : m_context(duk_create_heap(nullptr, nullptr, nullptr, nullptr, &FatalHandler)) {
    if (!m_context)
        throw std::runtime_error("cannot create the script engine's heap");
    duk_context* ctx = m_context.get();
    duk_push_heap_stash(ctx);
    duk_push_pointer(ctx, this);
    duk_put_prop_string(ctx, -2, kEngineKey);

    // The name under which kernel code appears in script errors. The compile call consumes it.
    duk_push_string(ctx, "<kernel>");
    // The kernel source evaluates to a function, which is called below with the natives and
    // returns the kernel object.
    if (duk_pcompile_string_filename(ctx, DUK_COMPILE_EVAL, kScriptKernel) != 0 ||
        duk_pcall(ctx, 0) != 0) {
        // Copied into a std::string first, because the text belongs to the heap destroyed on the
        // next line.
        const std::string error = duk_safe_to_string(ctx, -1);
        // The destructor does not run when a constructor throws, and members go in reverse order,
        // so m_options would be gone before the heap. Resetting here keeps it alive for
        // finalizers.
        m_context.reset();
        throw std::runtime_error("script kernel: " + error);
    }
    duk_push_object(ctx);
    const struct {
        const char* name;
        duk_c_function function;
        // Duktape pads missing arguments with undefined and drops extra ones, so the natives can
        // use fixed stack indices.
        duk_idx_t arguments;
    } natives[] = {
        {"call", &Natives::Call, 5},
        {"optionsId", &Natives::OptionsId, 1},
        {"newOptions", &Natives::NewOptions, 2},
        {"hasOption", &Natives::HasOption, 2},
        {"getOption", &Natives::GetOption, 2},
        {"optionNames", &Natives::OptionNames, 1},
        {"setOption", &Natives::SetOption, 3},
        {"help", &Natives::Help, 2},
        {"host", &Natives::Host, 2},
        {"print", &Natives::PrintText, 1},
    };
    for (const auto& native : natives) {
        duk_push_c_function(ctx, native.function, native.arguments);
        duk_put_prop_string(ctx, -2, native.name);
    }
    if (duk_pcall(ctx, 1) != 0) {
        const std::string error = duk_safe_to_string(ctx, -1);
        m_context.reset();
        throw std::runtime_error("script kernel: " + error);
    }
    // Scripts see the kernel's print, not the native of the same name. The stack is stash, kernel,
    // print here, and the two puts below consume print and then the kernel.
    duk_get_prop_string(ctx, -1, "print");
    duk_put_global_string(ctx, "print");
    duk_put_prop_string(ctx, -2, kKernelKey);
    duk_pop(ctx); // stash
}

DuktapeEngine::~DuktapeEngine() {
    // Finalizers of options objects run while the heap goes and still reach this engine.
    m_context.reset();
}

bool DuktapeEngine::RegisterScriptModule(std::shared_ptr<VELStrongModule> module,
                                         Oskaran::ServiceSetFn /*services*/) {
    if (!module)
        return false;
    const std::string& shortName = module->GetShortName();
    // ASCII letters, digits and underscores, not starting with a digit: "Draw_2" passes, "2Draw"
    // and the empty name do not.
    bool identifier = !shortName.empty() && !(shortName[0] >= '0' && shortName[0] <= '9');
    // The cast matters because isalnum is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    for (char c : shortName)
        identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    duk_context* ctx = m_context.get();
    if (!identifier)
        return false;
    // Built-in globals count as well, so a module named "Math" is refused rather than hiding the
    // standard object.
    if (duk_get_global_string(ctx, shortName.c_str()) != 0) {
        duk_pop(ctx);
        return false;
    }
    duk_pop(ctx);
    // The position is what the kernel passes back to Module, so registered modules must keep their
    // places in the vector.
    const std::size_t index = m_modules.size();
    m_modules.push_back(module);

    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kKernelKey);
    duk_get_prop_string(ctx, -1, "bind");
    duk_push_uint(ctx, static_cast<duk_uint_t>(index));
    const duk_idx_t commands = duk_push_array(ctx);
    const duk_idx_t constructors = duk_push_array(ctx);
    duk_uarridx_t c = 0;
    duk_uarridx_t o = 0;
    for (const auto& entry : module->GetEntries()) {
        if (!entry.isConstructor) {
            duk_push_string(ctx, entry.name.c_str());
            duk_put_prop_index(ctx, commands, c++);
            continue;
        }
        // An options constructor "<Command>Options" belongs to command "<Command>".
        const std::string suffix = "Options";
        // A name of seven characters or fewer leaves no command name once the suffix is cut.
        // "LineOptions" has 11 characters, so the first 4, "Line", are the target.
        if (entry.name.size() <= suffix.size())
            continue;
        const std::string target = entry.name.substr(0, entry.name.size() - suffix.size());
        // Builds the pair [constructor name, command name] for the kernel.
        duk_push_array(ctx);
        duk_push_string(ctx, entry.name.c_str());
        duk_put_prop_index(ctx, -2, 0);
        duk_push_string(ctx, target.c_str());
        duk_put_prop_index(ctx, -2, 1);
        duk_put_prop_index(ctx, constructors, o++);
    }
    // Calls bind(index, commands, constructors). Success leaves the module object, which becomes
    // the global; failure leaves the error, which is dropped. Either way one value is consumed.
    const bool bound = duk_pcall(ctx, 3) == 0;
    if (bound)
        duk_put_global_string(ctx, shortName.c_str());
    else
        duk_pop(ctx);
    duk_pop_2(ctx); // kernel, stash
    if (!bound)
        m_modules.pop_back();
    return bound;
}

ScriptResult DuktapeEngine::RunString(const std::string& code, const std::string& sourceName) {
    duk_context* ctx = m_context.get();
    ScriptResult result;
    duk_push_string(ctx, sourceName.c_str());
    // Flag 0 compiles global code, so variables and functions declared at top level stay for later
    // runs. Whether compiling or running fails, exactly one value remains: the result or the
    // error.
    const bool ok = duk_pcompile_lstring_filename(ctx, 0, code.data(), code.size()) == 0 &&
                    duk_pcall(ctx, 0) == 0;
    if (ok) {
        result.value = dorv::framework::Utf16ToUtf8(
            dorv::framework::Cesu8ToUtf16(duk_safe_to_string(ctx, -1)));
        duk_pop(ctx);
        return result;
    }
    result.ok = false;
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kKernelKey);
    duk_get_prop_string(ctx, -1, "describeError");
    // The stack is error, stash, kernel, describeError, which puts the error at -4.
    duk_dup(ctx, -4);
    // The kernel answers with [text, file, line]. The call is protected because describing a
    // thrown value can itself throw, and then the fallback message is used.
    if (duk_pcall(ctx, 1) == 0 && duk_is_array(ctx, -1)) {
        duk_get_prop_index(ctx, -1, 0);
        const std::string text = ToNarrow(ctx, -1);
        duk_get_prop_index(ctx, -2, 1);
        std::string file = ToNarrow(ctx, -1);
        duk_get_prop_index(ctx, -3, 2);
        const int line = duk_get_int(ctx, -1);
        duk_pop_3(ctx);
        if (file.empty())
            file = sourceName;
        // With a line the message reads "a.js:12: text"; when the line is 0 or less it reads
        // "a.js: text".
        result.message = file + ":" + (line > 0 ? std::to_string(line) + ": " : " ") + text;
    } else {
        result.message = sourceName + ": unprintable error";
    }
    // The protected call left one value on success and on failure alike, so the count of four
    // holds for both branches.
    duk_pop_n(ctx, 4); // description, kernel, stash, error
    return result;
}

ScriptResult DuktapeEngine::RunFile(const std::string& path) {
    // Binary mode hands the bytes over without newline translation.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // An empty file marks just `text` as failed, not `file`, so it still runs as an empty script.
    if (file)
        text << file.rdbuf();
    if (!file || file.bad()) {
        ScriptResult result;
        result.ok = false;
        result.message = path + ": cannot read the script";
        return result;
    }
    return RunString(text.str(), path);
}

void DuktapeEngine::SetOutputSink(OutputSink sink) {
    // An empty sink brings back standard output, since Print tests it for each line.
    m_sink = std::move(sink);
}

void DuktapeEngine::Print(const std::wstring& text) {
    std::wstring rest = text;
    // Drops one final newline, as each line ends by itself: "a\n" gives the line "a", "a\n\n"
    // gives "a" and an empty line, and an empty text gives one empty line.
    if (!rest.empty() && rest.back() == L'\n')
        rest.pop_back();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = rest.find(L'\n', start);
        const std::wstring line = rest.substr(start, end == std::wstring::npos ? end : end - start);
        if (m_sink)
            m_sink(line);
        else
            std::printf("%s\n", dorv::framework::Utf16ToUtf8(line).c_str());
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

void DuktapeEngine::AddHostFunction(const std::string& object, const std::string& name,
                                    HostFunction function) {
    duk_context* ctx = m_context.get();
    // The id is the position in the vector, which Host uses for its lookup. Functions are not
    // removed, so ids stay valid.
    const std::size_t id = m_hostFunctions.size();
    m_hostFunctions.push_back(std::move(function));
    // A missing name pushes undefined, so there is one value to pop in both cases. A global that
    // is not an object is replaced; an existing object, a module's included, gains the function.
    if (duk_get_global_string(ctx, object.c_str()) == 0 || !duk_is_object(ctx, -1)) {
        duk_pop(ctx);
        duk_push_object(ctx);
        // The global takes one reference and the other stays on the stack for the property set
        // below.
        duk_dup_top(ctx);
        duk_put_global_string(ctx, object.c_str());
    }
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kKernelKey);
    duk_get_prop_string(ctx, -1, "hostFunction");
    duk_push_uint(ctx, static_cast<duk_uint_t>(id));
    duk_call(ctx, 1);
    // The stack is object, stash, kernel, wrapper, so -4 is the object. Adding a name again
    // replaces the earlier property.
    duk_put_prop_string(ctx, -4, name.c_str());
    duk_pop_3(ctx); // kernel, stash, object
}

} // namespace dorv::script
