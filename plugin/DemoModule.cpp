/*
 * Builds the demo script module and registers its commands from one table. The creator passes
 * RegisterDemoCommands to the module as a callback, then initialises the module and returns it.
 * For each table row, the callback makes a prototype, registers it with its factory, and adds an
 * options constructor if the prototype's reflection data lists optional properties.
 */
#include "plugin/DemoModule.h"

#include "host/framework/CommandOptionsConstructor.h"
#include "notes/SetNoteProperties.h"
#include "notes/ShowNote.h"
#include "overlays/SetOutput3D.h"
#include "overlays/SetPicture2D.h"
#include "textures/ApplyTexture.h"
#include "textures/CreateTexture.h"

namespace {

using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::CommandOptionsConstructor;
using VELCommandsNamespace::VELStrongModule;

// Both factories are given for each row, but makeOptions is used only when the command has
// optional properties.
struct CommandRow {
    VELStrongModule::CommandFactory make;
    VELStrongModule::CommandFactory makeOptions;
};

// The module's commands in registration order.
const CommandRow kCommands[] = {
    {Dorv::Demo::MakeSetOutput3D, Dorv::Demo::MakeSetOutput3DOptions},
    {Dorv::Demo::MakeSetPicture2D, Dorv::Demo::MakeSetPicture2DOptions},
    {Dorv::Demo::MakeShowNote, Dorv::Demo::MakeShowNoteOptions},
    {Dorv::Demo::MakeApplyTexture, Dorv::Demo::MakeApplyTextureOptions},
    {Dorv::Demo::MakeCreateTexture, Dorv::Demo::MakeCreateTextureOptions},
    {Dorv::Demo::MakeSetNoteProperties, Dorv::Demo::MakeSetNotePropertiesOptions},
};

} // namespace

std::shared_ptr<VELStrongModule> CreateAndInitDemoScriptStrongCommands() {
    std::shared_ptr<VELStrongModule> module(
        new VELStrongModule("Demo_ScriptStrongCommands", L"Demo_ScriptStrongCommands module",
                            "Demo", Dorv::Demo::RegisterDemoCommands, nullptr));
    module->Initialize();
    return module;
}

namespace Dorv::Demo {

void RegisterDemoCommands(VELStrongModule& module) {
    for (const CommandRow& row : kCommands) {
        // Made to be described: registration and the reflection query below both read this one
        // instance.
        std::shared_ptr<CommandBase> prototype = row.make();
        module.Register(*prototype, row.make);
        if (prototype->GetReflectionInfo().ContainsOptionalProperties()) {
            // A second instance, separate from the prototype, for the options constructor to work
            // on.
            std::shared_ptr<CommandBase> target = row.make();
            {
                // The inner block ends the options object's life before the reference to its
                // target is dropped.
                const CommandOptionsConstructor options(target);
                module.Register(options, row.makeOptions);
            }
            target.reset();
        }
        prototype.reset();
    }
}

} // namespace Dorv::Demo
