/*
 * Runs the plug-in host from a set of options to an exit status. The constructor wires the
 * session, the view, the script engine, the document and the plug-in manager together. Run then
 * calls Start, which loads plug-ins and models and runs the actions, and goes on to the prompt,
 * the picture and the scene dump. A failed action or model load leaves its reason in
 * m_lastFailure, and m_stopped marks a start that cannot go on. Scripts reach the same objects
 * through the Host functions. The destructor takes the parts down in an order that matters.
 */
#include "app/plugin-host/HostProgram.h"

#include "app/plugin-host/CommandReference.h"
#include "app/plugin-host/DocumentFunctions.h"
#include "app/plugin-host/EntityValues.h"
#include "app/plugin-host/ExportFunction.h"
#include "app/plugin-host/InterruptSignal.h"
#include "app/plugin-host/ModelFunctions.h"
#include "app/plugin-host/OutputStreams.h"
#include "app/plugin-host/Prompt.h"
#include "app/plugin-host/ScreenBoxes.h"
#include "app/plugin-host/ViewFunctions.h"
#include "app/plugin-host/WarmUpHint.h"
#include "app/plugin-host/window/Mnemonic.h"

#include "host/core/MessageText.h"
#include "host/core/Utils.h"
#include "host/hoops/HC.h"
#include "platform/core/HostApplication.h"
#include "platform/core/HostLimits.h"
#include "platform/framework/ModuleDescription.h"
#include "platform/framework/ModuleSchema.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/Metafile.h"
#include "platform/hoops/ReplaceFileContents.h"
#include "platform/session/Document.h"
#include "platform/text/NearestNames.h"
#include "platform/view/HostView3D.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace dorv::pluginhost {

namespace {

using DorvCore::HostApplication;
using DorvCore::Utils;

// Goes up two levels from the executable: build/bin/plugin-host gives build/plugins. When the link
// cannot be read, the folder is plugins relative to the current directory.
std::filesystem::path DefaultPluginFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "plugins";
    return exe.parent_path().parent_path() / "plugins";
}

std::string ArgumentText(const std::vector<VELCommandsNamespace::WeakValue>& arguments,
                         std::size_t index, const char* function) {
    if (index >= arguments.size() || !arguments[index].IsString())
        throw std::invalid_argument(std::string(function) + " expects a string");
    return Utils::WstringToString(arguments[index].AsString());
}

// A directory would read as an empty script and a FIFO would block the engine's read: only a
// regular file (or a link to one) is a script. A file that cannot be opened is refused with
// the system's reason.
Result<void> CheckScriptFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error)
        return Error(path + ": cannot read the script: " + error.message());
    if (status.type() != std::filesystem::file_type::regular)
        return Error(DorvCore::QuoteForMessage(path) + " is not a regular file");
    // The open is only a probe for the system's reason, such as a missing permission; RunFile is
    // later given the path, not this descriptor. O_NONBLOCK keeps the probe from waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Error(path + ": cannot read the script: " + std::strerror(errno));
    ::close(fd);
    return {};
}

// Chooses the menu item of this label, as plug-ins give it ("&Demo action") or as it is shown
// ("Demo action"); the error names the nearest labels as shown.
Result<void> InvokeMenu(const std::string& label) {
    DorvCore::HostMenu* menu = HostApplication::Instance().Menu();
    // The label is tried as given first. For "Demo action" the loop then compares the labels as
    // shown, finds "&Demo action" and invokes the item under its own label.
    if (menu && menu->Invoke(Utils::StringToWstring(label)))
        return {};
    std::vector<std::string> labels;
    if (menu) {
        for (const auto& item : menu->Items()) {
            const std::string shown = ParseMnemonic(Utils::WstringToString(item->Label())).text;
            if (shown == label && menu->Invoke(item->Label()))
                return {};
            labels.push_back(shown);
        }
    }
    const std::string suggestion = dorv::text::DidYouMean(label, labels);
    return Error("no menu item " + DorvCore::QuoteForMessage(label) +
                 (suggestion.empty() ? "" : "; " + suggestion));
}

// An action as the user gave it on the command line.
std::string Describe(const Action& action) {
    switch (action.kind) {
    case Action::Code:
        return "-e '" + action.text + "'";
    case Action::Menu:
        return "--menu '" + action.text + "'";
    case Action::ScriptFile:
        break;
    }
    return action.text;
}

// While scripts and menu actions run, the host keeps its view's picture segment open, as an
// application with a current view does; commands that set attributes on "the open segment"
// set them there.
class OpenPicture {
public:
    // Whether a segment was opened is kept in m_open rather than asked again, so that the
    // destructor closes only what was opened here, also when the scope is left early or by an
    // exception.
    explicit OpenPicture(dorv::view::HostView3D* view)
        : m_open(view && view->GetPictureKey() != 0) {
        if (m_open)
            HC_Open_Segment_By_Key(view->GetPictureKey());
    }
    ~OpenPicture() {
        if (m_open)
            HC_Close_Segment();
    }
    OpenPicture(const OpenPicture&) = delete;
    OpenPicture& operator=(const OpenPicture&) = delete;

private:
    bool m_open;
};

} // namespace

// The order below follows the dependencies: the session takes the view, the document needs both
// and the menu, and the Host functions need the engine and in part the document. Plug-ins are not
// loaded here but in LoadPlugins.
HostProgram::HostProgram(const Options& options)
    : m_options(options), m_diagnostics(options.trace) {
    HostApplication& host = HostApplication::Instance();
    DorvCore::HostSession& session = host.OpenSession();
    session.Output().SetCapacity(m_options.scrollback);
    dorv::core::SetMaxPicturePixels(m_options.maxPicturePixels);
    // With the picture on standard output, the output window goes to standard error.
    m_messages = m_options.pngFile == "-" ? stderr : stdout;
    // The sink reads m_messages at each line, so a later switch to standard error in RenderView
    // takes effect at once. Errors go to standard error in either case.
    session.Output().SetSink([this](const std::wstring& text, DorvCore::MessageType type) {
        PrintLine(type == DorvCore::MessageError ? stderr : m_messages,
                  Utils::WstringToString(text));
    });

    auto& journal = dorv::scenedb::Database::Instance().GetJournal();
    journal.Enable(m_options.trace);
    if (m_options.trace)
        journal.SetListener([](const std::string& line) { PrintLine(stderr, "trace: " + line); });

    m_models = SettingsOf(m_options);
    auto view = std::make_unique<dorv::view::HostView3D>(ViewOptionsOf(m_options));
    // The session owns the view from AddView on; m_view is a plain pointer taken before the move
    // and is valid only while the session keeps the view.
    m_view = view.get();
    session.AddView(std::move(view));
    // A picture of --png or of a script's Host.render comes after plug-ins load and scripts
    // start: the renderer compiles its shaders meanwhile. The window draws through a context
    // of its own.
    if (WillRenderSoon(m_options) && !m_options.window)
        m_view->WarmUpRenderer();

    m_engine = std::make_unique<dorv::script::ScriptEngine>();
    m_engine->SetTimeLimit(m_options.timeout);
    // Megabytes become bytes by a shift of 20, so 4096 gives 4294967296. The min comes first
    // because a larger count would lose its top bits in the shift and could turn into a small
    // limit.
    m_engine->SetMemoryLimit(std::min(m_options.memoryLimitMb, SIZE_MAX >> 20) << 20);
    m_interrupts = std::make_unique<InterruptSignal>(*m_engine);
    m_engine->SetOutputSink([](const std::wstring& text) {
        if (auto* current = HostApplication::Instance().Session())
            current->PrintMessage(text, DorvCore::MessageInfo);
    });
    host.ShellImpl().SetScriptEngine(m_engine.get());
    session::DocumentOptions document;
    document.maxSteps = m_options.undoSteps;
    document.maxBytes = std::min(m_options.undoMemoryMb, SIZE_MAX >> 20) << 20;
    document.importLimits = m_options.importLimits;
    m_document = std::make_unique<session::Document>(
        session, *m_view, host.Menu(),
        [this](const std::string& name) -> const VELCommandsNamespace::VELStrongModule* {
            // Searched at each call: no plug-in is loaded yet when the document is made, so a list
            // taken now would miss their modules.
            for (const auto& module : m_engine->GetModules())
                if (module && module->GetShortName() == name)
                    return module.get();
            return nullptr;
        },
        document);
    AddHostFunctions();
    AddDocumentFunctions(*m_engine, *m_document);

    const std::filesystem::path folder = m_options.pluginFolder.empty()
                                             ? DefaultPluginFolder()
                                             : std::filesystem::path(m_options.pluginFolder);
    m_plugins = std::make_unique<DorvCore::PluginManager>(folder);
}

HostProgram::~HostProgram() {
    // The document watches the session, the view and the menu: it goes before them.
    m_document.reset();
    // Plug-in code backs what the session, the menu and the engine hold: drop those first.
    HostApplication::Instance().Shutdown();
    // m_interrupts was built on a reference to the engine, so it goes first.
    m_interrupts.reset();
    m_engine.reset();
    m_plugins.reset();
}

// Draws the view into a PNG file, with "-" for standard output. The --png option, the prompt and
// Host.render all come through here, so that the rule about a shared standard output holds for
// each of them.
Result<void> HostProgram::RenderView(const std::string& file) {
    if (!m_view)
        return Error("no view");
    if (file == "-" && m_messages == stdout) {
        // The picture takes standard output from here on; what went there before would
        // spoil it.
        if (StandardOutputUsed())
            return Error("standard output already carries the output window; give a file name, "
                         "or run with --png - to keep standard output for pictures");
        // From now on messages go to standard error, so a second picture to "-" passes the test
        // above without asking again.
        m_messages = stderr;
    }
    return m_view->RenderToPng(file);
}

void HostProgram::AddHostFunctions() {
    using Arguments = std::vector<VELCommandsNamespace::WeakValue>;
    m_engine->AddHostFunction("Host", "menu", [](const Arguments& arguments) {
        const std::string label = ArgumentText(arguments, 0, "Host.menu");
        if (const Result<void> chosen = InvokeMenu(label); !chosen)
            throw std::invalid_argument("Host.menu: " + chosen.GetError().Reason());
        return VELCommandsNamespace::WeakValue::FromBool(true);
    });
    m_engine->AddHostFunction("Host", "render", [this](const Arguments& arguments) {
        const std::string file = ArgumentText(arguments, 0, "Host.render");
        if (const Result<void> rendered = RenderView(file); !rendered)
            throw std::runtime_error("Host.render: " + rendered.GetError().Reason());
        return VELCommandsNamespace::WeakValue::FromBool(true);
    });
    m_engine->AddHostFunction("Host", "resize", [this](const Arguments& arguments) {
        const auto side = [&arguments](std::size_t index) {
            const double value = index < arguments.size() ? arguments[index].AsNumber() : 0;
            // NaN, infinities, fractions such as 2.5 and values outside 1 to kMaxSide are refused
            // before the cast, which is undefined for a number that int cannot hold.
            if (index >= arguments.size() || !arguments[index].IsNumber() ||
                !std::isfinite(value) || value < 1 || value > dorv::view::HostView3D::kMaxSide ||
                value != std::floor(value))
                throw std::invalid_argument(
                    "Host.resize expects a width and a height in whole pixels, 1 to " +
                    std::to_string(dorv::view::HostView3D::kMaxSide));
            return static_cast<int>(value);
        };
        const int width = side(0), height = side(1);
        // Both sides are checked by now, so a bad argument throws before an event is begun.
        // EndEvent follows on success and on a refused size alike, with the outcome as its last
        // argument.
        m_document->BeginEvent();
        const Result<void> resized = m_view ? m_view->Resize(width, height) : Error("no view");
        m_document->EndEvent("Host.resize(" + std::to_string(width) + ", " +
                                 std::to_string(height) + ");",
                             resized.HasValue());
        if (!resized)
            throw std::invalid_argument("Host.resize: " + resized.GetError().Reason());
        if (m_resized)
            m_resized(width, height);
        return VELCommandsNamespace::WeakValue::FromBool(true);
    });
    m_engine->AddHostFunction("Host", "boxes", [this](const Arguments&) {
        int width = 0, height = 0;
        if (m_view)
            m_view->GetWindowSize(width, height);
        return ScreenBoxesValue(m_view ? ScreenBoxes(m_view->GetPictureKey(), width, height)
                                       : std::vector<ScreenBox>());
    });
    m_engine->AddHostFunction("Host", "entities", [this](const Arguments&) {
        return EntitiesValue(m_view ? m_view->Entities() : std::vector<dorv::view::Entity>());
    });
    m_engine->AddHostFunction("Host", "loadModel", [this](const Arguments& arguments) {
        // One event: its warnings are the load's, not lines of their own in a recording.
        std::string script;
        // The arguments come by position here: file, replace, up. LoadModelScript writes them back
        // as a call with an options object. If the first is not a string, script stays empty and
        // LoadModelFunction is left to deal with it.
        if (!arguments.empty() && arguments[0].IsString())
            script = LoadModelScript(Utils::WstringToString(arguments[0].AsString()),
                                     arguments.size() > 1 && arguments[1].AsBool(),
                                     arguments.size() > 2 && arguments[2].IsString()
                                         ? Utils::WstringToString(arguments[2].AsString())
                                         : std::string());
        m_document->BeginEvent();
        try {
            dorv::script::HostValue added = LoadModelFunction(m_view, m_models, arguments);
            m_document->EndEvent(script, true);
            return added;
        } catch (...) {
            // A failed load must end its event too, or the event would stay open for what comes
            // next; the same exception then goes on to the caller.
            m_document->EndEvent(script, false);
            throw;
        }
    });
    m_engine->RunString(kLoadModelScript, "<host>");
    AddViewFunctions(*m_engine, m_view);
    AddExportFunction(*m_engine, m_view);
    m_engine->AddHostFunction("Host", "scriptDir", [this](const Arguments&) {
        // m_scriptDir is set only while RunAction runs a script file. For code from -e the current
        // directory is given instead.
        const std::string dir =
            m_scriptDir.empty() ? std::filesystem::current_path().string() : m_scriptDir;
        return VELCommandsNamespace::WeakValue::FromString(Utils::StringToWstring(dir));
    });
    m_engine->AddHostFunction("Host", "clearOutput",
                              [](const std::vector<VELCommandsNamespace::WeakValue>&) {
                                  if (auto* session = HostApplication::Instance().Session())
                                      session->Output().Clear();
                                  return VELCommandsNamespace::WeakValue();
                              });
}

bool HostProgram::LoadPlugins() {
    bool ok = true;
    // Reports each failure and goes on; a false result lowers the exit status, but Start still
    // runs the actions.
    for (const std::string& failure : m_plugins->LoadAll()) {
        PrintLine(stderr, "plugin-host: " + failure);
        ok = false;
    }
    if (m_plugins->Plugins().empty()) {
        PrintLine(stderr, "plugin-host: no plug-in loaded from " +
                              DorvCore::QuoteForMessage(m_plugins->Folder().string()));
        ok = false;
    }
    return ok;
}

void HostProgram::ListModules() {
    const auto& modules = m_engine->GetModules();
    if (m_options.json) {
        PrintLine(stdout, dorv::framework::FormatSchemaJson(modules));
        return;
    }
    if (m_options.markdown) {
        std::vector<dorv::framework::ModuleInfo> infos;
        for (const auto& module : modules)
            if (module)
                infos.push_back(dorv::framework::DescribeModule(*module));
        PrintLine(stdout, CommandReferenceMarkdown(infos));
        return;
    }
    for (const auto& module : modules)
        PrintLine(stdout,
                  dorv::framework::FormatModuleText(dorv::framework::DescribeModule(*module)));
}

// Runs one action and tells whether it succeeded. The picture segment and the document's step last
// until the function returns, and the step, declared second, ends first. A reported failure is
// printed here and kept in m_lastFailure, so callers only need the result.
bool HostProgram::RunAction(const Action& action) {
    const OpenPicture picture(m_view);
    const session::Document::Step step(*m_document);
    dorv::script::ScriptResult result;
    switch (action.kind) {
    case Action::ScriptFile:
        if (const Result<void> readable = CheckScriptFile(action.text); !readable) {
            m_lastFailure = readable.GetError().Reason();
            PrintLine(stderr, "plugin-host: " + m_lastFailure);
            return false;
        }
        // Set for Host.scriptDir before the script starts: demo/a.js run from /work gives
        // /work/demo. It is cleared afterwards so that later code does not see the folder of a
        // script that has ended.
        m_scriptDir = std::filesystem::absolute(action.text).parent_path().string();
        result = m_engine->RunFile(action.text);
        m_scriptDir.clear();
        break;
    case Action::Code:
        result = m_engine->RunString(action.text, "<-e>");
        break;
    case Action::Menu:
        if (const Result<void> chosen = InvokeMenu(action.text); !chosen) {
            m_lastFailure = "--menu: " + chosen.GetError().Reason();
            PrintLine(stderr, "plugin-host: " + m_lastFailure);
            return false;
        }
        // A menu item yields no ScriptResult, so this case returns before the check below, which
        // would read the untouched result.
        return true;
    }
    if (!result.ok) {
        m_lastFailure = result.message;
        PrintLine(stderr, "plugin-host: " + result.message);
        for (const std::string& frame : result.frames)
            PrintLine(stderr, "    at " + frame);
    }
    return result.ok;
}

// first is the index after the failed action: when the second of three fails, first is 2 and the
// third is named. If the last one failed, nothing is printed.
void HostProgram::ReportNotRun(const std::vector<Action>& actions, std::size_t first) {
    if (first >= actions.size())
        return;
    std::string skipped;
    for (std::size_t i = first; i < actions.size(); ++i)
        skipped += (i == first ? "" : ", ") + Describe(actions[i]);
    PrintLine(stderr, "plugin-host: not run after the failure: " + skipped);
}

// Returns false for any failure, but only a failed recording, opened scene or model load sets
// m_stopped and keeps the actions from starting. A failed plug-in, format list or action is
// remembered in ok while the start goes on to the camera options.
bool HostProgram::Start() {
    bool ok = LoadPlugins();
    if (m_options.list)
        ListModules();
    if (m_options.listFormats) {
        const Result<std::string> text = FormatList();
        ok = text.HasValue() && ok;
        PrintLine(text ? stdout : stderr,
                  text ? text.Value() : "plugin-host: " + text.GetError().Reason());
    }
    if (!StartDocument()) {
        m_stopped = true;
        return false;
    }
    Result<void> loaded;
    {
        const session::Document::Step step(*m_document);
        std::string script;
        // One Host.loadModel line for each file, all in a single event with one outcome.
        for (const std::string& file : m_options.models)
            script += LoadModelScript(file, false, m_options.up) + "\n";
        m_document->BeginEvent();
        loaded = LoadModels(m_view, m_options);
        m_document->EndEvent(script, loaded.HasValue());
    }
    if (!loaded) {
        m_lastFailure = loaded.GetError().Reason();
        PrintLine(stderr, "plugin-host: " + m_lastFailure);
        m_stopped = true;
        return false;
    }
    // With nothing else to do, the host shows what the plug-in does.
    std::vector<Action> actions = m_options.actions;
    // The example tour goes into a copy of the actions, because Run looks at m_options.actions to
    // decide on the prompt, and the tour must not count as an action the user gave.
    if (actions.empty() && !m_options.list && !m_options.listFormats && m_options.models.empty() &&
        m_options.openFile.empty())
        actions.push_back({Action::ScriptFile, DORV_EXAMPLES_DIR "/tour.js"});
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!RunAction(actions[i])) {
            ok = false;
            ReportNotRun(actions, i + 1);
            break;
        }
    }
    const session::Document::Step step(*m_document);
    // ApplyCameraOptions stands left of && so that it runs after a failed action too.
    return ApplyCameraOptions() && ok;
}

bool HostProgram::ApplyCameraOptions() {
    if (!m_view)
        return true;
    Result<void> applied;
    std::string option;
    // The standard view goes first and --camera is applied on top of it. If the view's name is
    // refused, the camera is skipped and option still names --view for the message.
    if (!m_options.standardView.empty()) {
        applied = m_view->SetStandardView(m_options.standardView);
        option = "--view: ";
    }
    if (applied && m_options.camera) {
        applied = m_view->SetCamera(*m_options.camera);
        option = "--camera: ";
    }
    if (applied)
        return true;
    m_lastFailure = option + applied.GetError().Reason();
    PrintLine(stderr, "plugin-host: " + m_lastFailure);
    return false;
}

bool HostProgram::StartDocument() {
    // Recording starts before the scene is opened, so it is already on when Open runs.
    if (!m_options.recordFile.empty())
        if (Result<void> recording = m_document->RecordTo(m_options.recordFile); !recording) {
            m_lastFailure = "--record: " + recording.GetError().Reason();
            PrintLine(stderr, "plugin-host: " + m_lastFailure);
            return false;
        }
    if (!m_options.openFile.empty()) {
        const OpenPicture picture(m_view);
        if (Result<void> opened = m_document->Open(m_options.openFile); !opened) {
            m_lastFailure = "--open: " + opened.GetError().Reason();
            PrintLine(stderr, "plugin-host: " + m_lastFailure);
            return false;
        }
    }
    return true;
}

// Gives the exit status: 0 when all went well, else 1. A start that was stopped returns at once,
// without prompt, picture or dump.
int HostProgram::Run() {
    bool ok = Start();
    if (m_stopped)
        return 1;
    // Without -i the prompt comes only if no actions were given and the start went well; both ways
    // need a terminal on standard input.
    const bool terminal = isatty(STDIN_FILENO) != 0;
    if (m_options.interactive && !terminal)
        PrintLine(stderr, "plugin-host: -i: standard input is not a terminal, so no prompt");
    // With -i the prompt comes after a failure too, so that the session can be looked into.
    if (terminal && (m_options.interactive || (ok && m_options.actions.empty()))) {
        // Held for the whole prompt and released at the end of this block, before --png draws.
        const OpenPicture picture(m_view);
        Prompt::SessionHooks hooks;
        hooks.step = [this](const std::function<void()>& entry) {
            const session::Document::Step step(*m_document);
            entry();
        };
        // An empty string tells the prompt that the save went well; otherwise it is the reason.
        hooks.save = [this](const std::string& file) {
            const std::string script = m_document->Recording();
            Result<void> saved = dorv::scenedb::ReplaceFileContents(file, script);
            return saved ? std::string() : saved.GetError().Reason();
        };
        Prompt prompt(
            *m_engine, [this](const std::string& file) { return RenderView(file); },
            [this](const std::string& file) {
                // Going through RunAction gives a file run from the prompt the same checks,
                // Host.scriptDir and failure messages as one from the command line.
                return RunAction({Action::ScriptFile, file});
            },
            hooks);
        prompt.Run();
    }
    // The picture comes after the prompt, so it shows what was done there. It is drawn after a
    // failed action too, and a failed picture turns the status into 1.
    if (!m_options.pngFile.empty()) {
        if (const Result<void> rendered = RenderView(m_options.pngFile); !rendered) {
            PrintLine(stderr, "plugin-host: --png: " + rendered.GetError().Reason());
            ok = false;
        }
    }
    if (m_options.dumpScene)
        PrintLine(stdout, dorv::scenedb::DumpScene(dorv::scenedb::Database::Instance()));
    return ok ? 0 : 1;
}

} // namespace dorv::pluginhost
