#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/framework/CommandOptionsConstructor.h"
#include "host/framework/VELStrongModule.h"
#include "host/framework/WeakValue.h"
#include "platform/framework/CommandError.h"

namespace dorv::framework {

using VELCommandsNamespace::CommandOptionsConstructor;
using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

// The most elements the arrays of one call's arguments hold, all together.
inline constexpr std::size_t kMostArrayElements = 1'000'000;

// The arguments of one call. Undefined values count as not given.
struct CallArguments {
    std::vector<WeakValue> positional;
    std::vector<std::pair<std::string, WeakValue>> named;
    std::shared_ptr<CommandOptionsConstructor> options;
};

// One call of command `name` of `module`: a fresh command from its factory, positional values
// in argument-list order, the options object's values, then named values; a missing required
// input is refused; then RunImpl runs and "returnValue" is read. Every refusal or failure
// throws CommandError with a one-line message naming the command, followed in parentheses by
// the host's diagnostics held while it ran.
DORV_FRAMEWORK_API WeakValue CallCommand(const VELStrongModule& module, const std::string& name,
                                         const CallArguments& arguments);

// "Demo: unknown command 'shownote'; did you mean 'ShowNote'?" (or options object).
DORV_FRAMEWORK_API std::string UnknownCommandMessage(const VELStrongModule& module,
                                                     const std::string& name, bool constructor);

// What holds a host's diagnostics (the graphics library's error lines) while a command runs.
class CommandDiagnostics {
public:
    virtual ~CommandDiagnostics() = default;
    // A command starts: diagnostics from now on are held.
    virtual void Hold() = 0;
    // It ended. When it failed, the held diagnostics in one line for its error, none printed;
    // otherwise they are printed as they would have been, and the result is empty.
    virtual std::string Release(bool failed) = 0;
};
// Every CallCommand holds its diagnostics with this (null: none held). The host owns it.
DORV_FRAMEWORK_API void SetCommandDiagnostics(CommandDiagnostics* diagnostics);

// One call as the framework runs it, for a host that keeps what calls did (to record, undo or
// save them): the values as the script gave them, positional first, then named ones (the
// fields of an options object as named values), and every input given, by name.
struct ObservedCall {
    std::string module; // the module's short name ("Demo")
    std::string command;
    std::vector<WeakValue> positional; // undefined ones kept: they hold a place
    std::vector<std::pair<std::string, WeakValue>> named;
    std::vector<std::pair<std::string, WeakValue>> inputs;
};

// Told of every call that gets as far as running its command (none for a refused argument).
class CallObserver {
public:
    virtual ~CallObserver() = default;
    // The command is about to run; calls it makes are reported in between, nested.
    virtual void CallStarting(const ObservedCall& call) = 0;
    // It ran; completed is false when it threw (its error then reaches the caller).
    virtual void CallEnded(const ObservedCall& call, bool completed) = 0;
};
// Every CallCommand reports to this observer (null: none). The host owns it.
DORV_FRAMEWORK_API void SetCallObserver(CallObserver* observer);

// The checks of a call without running it: the command exists, its arguments convert and the
// required ones are given. Throws CommandError as CallCommand would.
DORV_FRAMEWORK_API void CheckCall(const VELStrongModule& module, const std::string& name,
                                  const CallArguments& arguments);

// A new options object for command `command` (registered as "<command>Options").
DORV_FRAMEWORK_API std::shared_ptr<CommandOptionsConstructor>
CreateOptions(const VELStrongModule& module, const std::string& command);

// Sets one field of an options object, with the same checks and messages as a call.
DORV_FRAMEWORK_API void SetOptionField(CommandOptionsConstructor& options, const std::string& name,
                                       const WeakValue& value);

} // namespace dorv::framework
