/*
 * Turns a call with loosely typed values into a run of a module's command. Prepare creates the
 * command and fills its inputs from the positional values, then the options object, then the named
 * values, and checks that the required ones were given; Call then runs it and reads the result.
 * CheckCall stops after Prepare. Failures in these steps leave as CommandError with a text that
 * says which command or argument was at fault. The diagnostics and the observer are global plain
 * pointers, set from outside, not owned and read without a lock.
 */
#include "platform/framework/CommandCall.h"

#include "host/core/MessageText.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "host/framework/StrongTypes.h"
#include "host/framework/ZEPError.h"
#include "platform/text/NearestNames.h"

namespace dorv::framework {

using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::PropertyBase;
using VELCommandsNamespace::PropertyImplBase;
using VELCommandsNamespace::ZEPError;

CommandError::CommandError(const std::string& message) : std::runtime_error(message) {}
CommandError::~CommandError() = default;

namespace {

// Every direction except Out counts as an input, so a property that goes both ways would be listed
// too.
std::vector<std::string> InputList(const CommandBase& command) {
    std::vector<std::string> names;
    for (const PropertyBase& p : command.GetReflectionInfo().GetProperties().GetAll()) {
        const auto impl = PropertyBase::GetImplsPtr(p);
        if (impl->GetDirection() != PropertyBase::Out)
            names.push_back(impl->GetName());
    }
    return names;
}

// Two inputs give "text, size"; a command without inputs gives "none", so the message never shows
// an empty list.
std::string InputNames(const CommandBase& command) {
    std::string names;
    for (const std::string& name : InputList(command))
        names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "none" : names;
}

// "; did you mean 'textColor'?" for a name that is none of the command's inputs.
std::string NearestInput(const CommandBase& command, const std::string& name) {
    const std::string suggestion = dorv::text::DidYouMean(name, InputList(command));
    return suggestion.empty() ? "" : "; " + suggestion;
}

// An output is reported as not found, so callers refuse it just as they refuse an unknown name.
std::shared_ptr<PropertyImplBase> FindInput(const CommandBase& command, const std::string& name) {
    auto impl = command.GetReflectionInfo().GetProperties().Find(name);
    if (impl && impl->GetDirection() == PropertyBase::Out)
        return nullptr;
    return impl;
}

std::string UnknownArgument(const CommandBase& command, const std::string& name,
                            const WeakValue& value) {
    return command.GetName() + ": unknown argument " + DorvCore::QuoteForMessage(name) +
           " (takes " + InputNames(command) + "), got " + value.Describe() +
           NearestInput(command, name);
}

std::string Expects(const std::string& command, const std::string& name, PropertyImplBase& impl,
                    const WeakValue& value) {
    // A string with a NUL in it is already a string, so the type's usual expectation would not
    // explain the refusal. The type is recognised by the address of its shared instance.
    const bool withNul =
        &impl.GetStrongType() == &VELCommandsNamespace::WStringType::GetInstance() &&
        value.IsString() && value.AsString().find(L'\0') != std::wstring::npos;
    const std::string expected =
        withNul ? "a string without NUL characters" : impl.GetStrongType().GetExpectation();
    return command + ": argument " + DorvCore::QuoteForMessage(name) + " expects " + expected +
           ", got " + value.Describe();
}

// Runs `step`, turning whatever it throws into a CommandError that starts with `prefix`
// (built only on failure).
template <class Prefix, class Step> void Guarded(Prefix&& makePrefix, Step&& step) {
    try {
        step();
    } catch (const CommandError&) {
        // This error already has its prefix. CommandError is a std::runtime_error, so without this
        // clause the std::exception one below would catch it and add a second prefix.
        throw;
    } catch (ZEPError* error) {
        // This error is thrown as a pointer, so the handler has to delete it, and the text is
        // copied out first.
        const std::string message = error ? error->GetMessage() : "unknown error";
        delete error;
        throw CommandError(makePrefix() + message);
    } catch (const std::exception& error) {
        throw CommandError(makePrefix() + error.what());
    } catch (...) {
        throw CommandError(makePrefix() + "unknown error");
    }
}

// A value can be refused in two ways: Assign throws, and Guarded puts the argument's name before
// the reason, or Assign returns false, and the message says what was expected and what came.
void AssignValue(CommandBase& command, PropertyImplBase& impl, const WeakValue& value) {
    bool assigned = false;
    Guarded(
        [&] {
            return std::string(command.GetName() + ": argument " +
                               DorvCore::QuoteForMessage(impl.GetName()) + ": ");
        },
        [&] { assigned = impl.Assign(std::make_shared<WeakValue>(value)); });
    if (!assigned)
        throw CommandError(Expects(command.GetName(), impl.GetName(), impl, value));
}

std::shared_ptr<CommandBase> Create(const VELStrongModule& module, const std::string& name,
                                    bool constructor) {
    const VELStrongModule::Entry* entry = module.Find(name);
    // An entry of the other kind counts as unknown, so an options constructor cannot be called as
    // a command, nor a command be made as an options object.
    if (!entry || entry->isConstructor != constructor)
        throw CommandError(UnknownCommandMessage(module, name, constructor));
    std::shared_ptr<CommandBase> command;
    Guarded([&] { return std::string(name + ": "); }, [&] { command = entry->factory(); });
    if (!command)
        throw CommandError(name + ": the command's factory made nothing");
    return command;
}

// The inputs a call gave so far, by name.
using GivenNames = std::vector<std::string>;

// A trailing options value among the positional ones is the call's options object: taken off
// the positional values into `options`, unless the call has one already.
void TakeTrailingOptions(const std::string& name, std::vector<WeakValue>& positional,
                         std::shared_ptr<CommandOptionsConstructor>& options) {
    // When the call already has an options object, a trailing options value stays among the
    // positional ones and is assigned like them.
    if (options || positional.empty() || !positional.back().IsOptions())
        return;
    options = std::dynamic_pointer_cast<CommandOptionsConstructor>(positional.back().AsOptions());
    if (!options)
        throw CommandError(name + ": expects a " + name + "Options object, got " +
                           positional.back().Describe());
    positional.pop_back();
}

// Positional values in argument-list order; undefined ones count as not given.
void AssignPositional(CommandBase& command, const std::vector<WeakValue>& positional,
                      GivenNames& given) {
    const auto& positions = command.GetReflectionInfo().GetPositionalNames();
    // Undefined values count towards this limit, although they are skipped below.
    if (positional.size() > positions.size())
        throw CommandError(command.GetName() + ": too many arguments: takes at most " +
                           std::to_string(positions.size()) + " positional, got " +
                           std::to_string(positional.size()));
    // With the positions a, b, c and the values 1, undefined, 3, a and c are assigned and given
    // becomes {a, c}; CheckRequired then refuses the call if b is required.
    for (std::size_t i = 0; i < positional.size(); ++i) {
        const WeakValue& value = positional[i];
        if (value.IsUndefined())
            continue;
        auto impl = FindInput(command, positions[i]);
        if (!impl)
            throw CommandError(UnknownArgument(command, positions[i], value));
        AssignValue(command, *impl, value);
        given.push_back(positions[i]);
    }
}

// The values set on an options object of this command.
void AssignOptions(CommandBase& command, const CommandOptionsConstructor& options,
                   GivenNames& given) {
    const std::string& name = command.GetName();
    // The options object carries a command of its own that holds the values; comparing names makes
    // sure it is the same command as the one being called.
    const auto& target = options.GetTarget();
    if (target->GetName() != name)
        throw CommandError(name + ": expects a " + name + "Options object, got a " +
                           options.GetName() + " object");
    // Only options that were set are copied, so the others leave alone what a positional value has
    // put into the command.
    for (const std::string& option : options.GetSetOptions()) {
        auto impl = FindInput(command, option);
        auto source = target->GetReflectionInfo().GetProperties().Find(option);
        // The option has to exist on both sides: as an input of the command being called and as a
        // property of the options object's own command.
        if (!impl || !source)
            throw CommandError(name + ": unknown option " + DorvCore::QuoteForMessage(option) +
                               NearestInput(command, option));
        Guarded(
            [&] {
                return std::string(name + ": argument " + DorvCore::QuoteForMessage(option) + ": ");
            },
            [&] { impl->AssignFrom(PropertyBase(source)); });
        given.push_back(option);
    }
}

// Named values; an unknown name is refused even when its value is undefined.
void AssignNamed(CommandBase& command, const std::vector<std::pair<std::string, WeakValue>>& named,
                 GivenNames& given) {
    for (const auto& [argument, value] : named) {
        auto impl = FindInput(command, argument);
        if (!impl)
            throw CommandError(UnknownArgument(command, argument, value));
        // Not added to given, so a required input with an undefined value still counts as missing.
        if (value.IsUndefined())
            continue;
        AssignValue(command, *impl, value);
        given.push_back(argument);
    }
}

// Every required input must have been given.
void CheckRequired(const CommandBase& command, const GivenNames& given) {
    for (const PropertyBase& property : command.GetReflectionInfo().GetProperties().GetAll()) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        if (impl->GetDirection() == PropertyBase::Out ||
            impl->GetRequirement() != PropertyBase::Required)
            continue;
        // Looks at what the call gave and not at the property's value, so a default value does not
        // satisfy a required input.
        if (std::find(given.begin(), given.end(), impl->GetName()) == given.end())
            throw CommandError(command.GetName() + ": missing required argument '" +
                               impl->GetName() + "': expects " +
                               impl->GetStrongType().GetExpectation() + ", got nothing");
    }
}

CommandDiagnostics* g_diagnostics = nullptr;

// Holds the host's diagnostics for the scope of one call; released as printed unless the call's
// error takes them.
class HeldDiagnostics {
public:
    // The pointer is kept for the whole call, so Release reaches the same object that got Hold
    // even if SetCommandDiagnostics is called in between.
    HeldDiagnostics() : m_diagnostics(g_diagnostics) {
        if (m_diagnostics)
            m_diagnostics->Hold();
    }
    ~HeldDiagnostics() {
        if (m_diagnostics)
            m_diagnostics->Release(false);
    }
    HeldDiagnostics(const HeldDiagnostics&) = delete;
    HeldDiagnostics& operator=(const HeldDiagnostics&) = delete;

    std::string TakeForError() {
        // Swapping in null keeps the destructor from releasing a second time.
        CommandDiagnostics* diagnostics = std::exchange(m_diagnostics, nullptr);
        return diagnostics ? diagnostics->Release(true) : std::string();
    }

private:
    CommandDiagnostics* m_diagnostics;
};

CallObserver* g_observer = nullptr;

// A command with its arguments assigned and checked, ready to run.
struct PreparedCall {
    std::shared_ptr<CommandBase> command;
    // A copy, because TakeTrailingOptions removes its last value and the caller's arguments must
    // stay as they are.
    std::vector<WeakValue> positional;
    std::shared_ptr<CommandOptionsConstructor> options;
    // May hold a name twice when two sources give the same input; CheckRequired needs to find it
    // only once.
    GivenNames given;
};

PreparedCall Prepare(const VELStrongModule& module, const std::string& name,
                     const CallArguments& arguments) {
    PreparedCall call{Create(module, name, false), arguments.positional, arguments.options, {}};
    // Has to come before the positional values are assigned, or the options object would be
    // counted and assigned as one of them.
    TakeTrailingOptions(name, call.positional, call.options);
    AssignPositional(*call.command, call.positional, call.given);
    if (call.options)
        AssignOptions(*call.command, *call.options, call.given);
    AssignNamed(*call.command, arguments.named, call.given);
    CheckRequired(*call.command, call.given);
    return call;
}

// The call as the observer sees it: values as given, and every given input by name.
ObservedCall Observe(const VELStrongModule& module, const std::string& name,
                     const CallArguments& arguments, PreparedCall& prepared) {
    // A trailing options object has already been taken off these values; the options set on it are
    // listed under the named ones instead.
    ObservedCall observed{module.GetShortName(), name, prepared.positional, {}, {}};
    if (prepared.options)
        for (const std::string& option : prepared.options->GetSetOptions())
            observed.named.emplace_back(option, prepared.options->GetOption(option));
    for (const auto& [argument, value] : arguments.named)
        if (!value.IsUndefined())
            observed.named.emplace_back(argument, value);
    // Read back from the command and not from the arguments, so the observer gets the values the
    // command holds after assignment. An input that cannot be read back is left out.
    for (const std::string& input : prepared.given) {
        auto value = std::make_shared<WeakValue>();
        if (prepared.command->GetReflectionInfo().GetProperties().GetPropertyValue(input, value) &&
            value)
            observed.inputs.emplace_back(input, *value);
    }
    return observed;
}

// Reports the end of an observed call, also when it throws.
class ObservedRun {
public:
    ObservedRun(CallObserver* observer, const ObservedCall* call)
        : m_observer(observer), m_call(call) {
        if (m_observer)
            m_observer->CallStarting(*m_call);
    }
    // When the run throws, unwinding gets here before Completed was called, and the observer is
    // told false.
    ~ObservedRun() {
        if (m_observer)
            m_observer->CallEnded(*m_call, m_completed);
    }
    ObservedRun(const ObservedRun&) = delete;
    ObservedRun& operator=(const ObservedRun&) = delete;
    void Completed() { m_completed = true; }

private:
    CallObserver* m_observer;
    const ObservedCall* m_call;
    bool m_completed = false;
};

WeakValue Call(const VELStrongModule& module, const std::string& name,
               const CallArguments& arguments) {
    // A call refused here throws before the observer hears of it, so CallStarting comes only for
    // calls whose arguments were accepted.
    PreparedCall prepared = Prepare(module, name, arguments);
    // Read once, so the start and the end go to the same observer even if the command replaces it
    // while running.
    CallObserver* observer = g_observer;
    ObservedCall observed;
    if (observer)
        observed = Observe(module, name, arguments, prepared);
    // Declared after observed and so destroyed before it: CallEnded still gets a live record.
    ObservedRun run(observer, &observed);

    const std::shared_ptr<CommandBase>& command = prepared.command;
    Guarded([&] { return std::string(name + ": "); }, [&] { command->RunImpl(); });
    std::shared_ptr<WeakValue> result;
    // Guarded apart from the run, so the message tells a failure to read the result from a failure
    // of the command itself. Either one leaves the call not completed.
    Guarded([&] { return std::string(name + ": reading the result: "); },
            [&] { result = command->GetWeakReturnValue(); });
    run.Completed();
    return result ? *result : WeakValue();
}

} // namespace

std::string UnknownCommandMessage(const VELStrongModule& module, const std::string& name,
                                  bool constructor) {
    std::vector<std::string> names;
    // Only entries of the wanted kind are offered, so a mistyped command is not answered with the
    // name of an options object.
    for (const VELStrongModule::Entry& entry : module.GetEntries())
        if (entry.isConstructor == constructor)
            names.push_back(entry.name);
    const std::string suggestion = dorv::text::DidYouMean(name, names);
    return module.GetShortName() + ": unknown " + (constructor ? "options object " : "command ") +
           DorvCore::QuoteForMessage(name) + (suggestion.empty() ? "" : "; " + suggestion);
}

void SetCommandDiagnostics(CommandDiagnostics* diagnostics) {
    g_diagnostics = diagnostics;
}

void SetCallObserver(CallObserver* observer) {
    g_observer = observer;
}

void CheckCall(const VELStrongModule& module, const std::string& name,
               const CallArguments& arguments) {
    // The prepared command is dropped without being run; a bad argument shows as the CommandError
    // that Prepare throws. The factory and the assignments do run.
    Prepare(module, name, arguments);
}

WeakValue CallCommand(const VELStrongModule& module, const std::string& name,
                      const CallArguments& arguments) {
    // Declared outside the try block, so the diagnostics are still held when the handler asks for
    // them. On success the destructor releases them as printed.
    HeldDiagnostics held;
    try {
        return Call(module, name, arguments);
    } catch (const CommandError& error) {
        const std::string diagnostics = held.TakeForError();
        // With nothing to add, the original error goes on unchanged; otherwise the held text
        // follows it in brackets, as in "Move: failed (details)".
        if (diagnostics.empty())
            throw;
        throw CommandError(std::string(error.what()) + " (" + diagnostics + ")");
    }
}

std::shared_ptr<CommandOptionsConstructor> CreateOptions(const VELStrongModule& module,
                                                         const std::string& command) {
    // For the command "Move" this looks up the constructor entry "MoveOptions".
    const std::string name = command + "Options";
    auto made = std::dynamic_pointer_cast<CommandOptionsConstructor>(Create(module, name, true));
    if (!made)
        throw CommandError(name + ": not an options object");
    return made;
}

void SetOptionField(CommandOptionsConstructor& options, const std::string& name,
                    const WeakValue& value) {
    const auto& target = *options.GetTarget();
    auto impl = FindInput(target, name);
    // The name must be an input of the command and also one that this options object offers.
    if (!impl || !options.HasOption(name))
        throw CommandError(options.GetName() + ": unknown option " +
                           DorvCore::QuoteForMessage(name) + " (takes " + InputNames(target) +
                           "), got " + value.Describe() + NearestInput(target, name));
    bool set = false;
    Guarded(
        [&] {
            // Starts with the command's name and not that of the options object, so a bad value
            // reads the same here as when it is passed to the command directly.
            return std::string(target.GetName() + ": argument " + DorvCore::QuoteForMessage(name) +
                               ": ");
        },
        [&] { set = options.SetOption(name, value); });
    if (!set)
        throw CommandError(Expects(target.GetName(), name, *impl, value));
}

} // namespace dorv::framework
