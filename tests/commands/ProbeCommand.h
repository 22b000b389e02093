/*
 * Supplies the command that the command tests share, with factories and a module around it.
 * Probe's constructor registers its name, declares its properties and result, and then fixes which
 * of them are positional arguments. RunImpl uses the count to choose between success and two kinds
 * of failure, and keeps its outcome in the success flag that the declared result reads. The free
 * functions create a Probe or its options constructor and register both in a module.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/AccessorFamily.h"
#include "host/framework/CommandOptionsConstructor.h"
#include "host/framework/VELStrongModule.h"
#include "host/framework/ZEPError.h"

namespace Probes {

using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::Nullable;

// A command with one property of each value type. count 13 makes RunImpl throw a
// std::runtime_error, count 14 a ZEPError; extra -13 makes its setter throw.
class Probe : public CommandBase {
public:
    Probe() {
        RegisterCommandInfo("Probe", L"Probe every value type");
        using P = Probe;
        using Dorv::Demo::DeclareInput;
        // The order of these calls is the order in which reflection lists the properties, and
        // tests compare it.
        DeclareInput<&P::SetLabel, &P::GetLabel>(this, "label", L"A label", Required);
        DeclareInput<&P::SetCount, &P::GetCount>(this, "count", L"A count", Optional);
        DeclareInput<&P::SetRatio, &P::GetRatio>(this, "ratio", L"A ratio", Optional);
        DeclareInput<&P::SetFlag, &P::GetFlag>(this, "flag", L"A flag", Optional);
        DeclareInput<&P::SetIds, &P::GetIds>(this, "ids", L"Some ids", Optional);
        DeclareInput<&P::SetColor, &P::GetColor>(this, "color", L"A colour", Optional);
        // Declared but left out of the argument list below, so it has no position and can be set
        // by name only.
        DeclareInput<&P::SetExtra, &P::GetExtra>(this, "extra", L"Named only", Optional);
        Dorv::Demo::DeclareResult<&P::SetSuccess, &P::GetSuccess>(this, L"Whether it ran");
        VELCommandsNamespace::ArgumentList arguments;
        for (const char* name : {"label", "count", "ratio", "flag", "ids", "color"})
            arguments.AddArgument(name);
        // Must follow the declarations: a list that names an undeclared property is refused with a
        // logic_error.
        RegisterArgList(arguments, nullptr);
    }

    void RunImpl() override {
        // Cleared before the checks, so a run that throws leaves false even after an earlier
        // success.
        m_success = false;
        if (m_count == 13)
            throw std::runtime_error("unlucky count");
        // Thrown as a pointer to a heap object, so a handler must catch ZEPError* and not a
        // reference.
        if (m_count == 14)
            throw new VELCommandsNamespace::ZEPError("zep says no");
        // Reached only when neither count threw, so failed runs are not counted.
        ++Runs();
        m_success = true;
    }
    std::size_t SizeOfImpl() const override { return sizeof(Probe); }

    // One counter for all Probe objects in the process. Nothing here resets it, so a test should
    // compare it with the value it had before its own runs.
    static int& Runs() {
        static int runs = 0;
        return runs;
    }

    void SetLabel(const std::wstring& v) { m_label = v; }
    const std::wstring& GetLabel() const { return m_label; }
    void SetCount(const int& v) { m_count = v; }
    int GetCount() const { return m_count; }
    void SetRatio(const double& v) { m_ratio = v; }
    double GetRatio() const { return m_ratio; }
    void SetFlag(const bool& v) { m_flag = v; }
    bool GetFlag() const { return m_flag; }
    void SetIds(const std::vector<std::uint64_t>& v) { m_ids = v; }
    const std::vector<std::uint64_t>& GetIds() const { return m_ids; }
    void SetColor(const Nullable<int>& v) { m_color = v; }
    const Nullable<int>& GetColor() const { return m_color; }
    // The refusal comes before the assignment, so the old value survives it.
    void SetExtra(const int& v) {
        if (v == -13)
            throw std::runtime_error("extra refused");
        m_extra = v;
    }
    int GetExtra() const { return m_extra; }
    void SetSuccess(const bool& v) { m_success = v; }
    bool GetSuccess() const { return m_success; }

private:
    // Tests rely on these starting values, for example on count being 3 when an assignment is
    // refused.
    std::wstring m_label = L"none";
    int m_count = 3;
    double m_ratio = 0.5;
    bool m_flag = false;
    std::vector<std::uint64_t> m_ids;
    Nullable<int> m_color;
    int m_extra = 0;
    bool m_success = false;
};

inline std::shared_ptr<CommandBase> MakeProbe() {
    return std::make_shared<Probe>();
}

// Each call wraps a new Probe, so two options commands do not share one.
inline std::shared_ptr<CommandBase> MakeProbeOptions() {
    return std::make_shared<VELCommandsNamespace::CommandOptionsConstructor>(MakeProbe());
}

inline void RegisterProbes(VELCommandsNamespace::VELStrongModule& module) {
    // The temporary command lives until the end of the statement and serves as the sample; the
    // function pointer is the means to make further ones.
    module.Register(*MakeProbe(), &MakeProbe);
    module.Register(*MakeProbeOptions(), &MakeProbeOptions);
}

inline std::shared_ptr<VELCommandsNamespace::VELStrongModule> MakeProbeModule() {
    auto module = std::make_shared<VELCommandsNamespace::VELStrongModule>(
        "Probe_Module", L"Probe module", "Probe", &RegisterProbes, nullptr);
    // Done here so that callers get a module that is already initialized.
    module->Initialize();
    return module;
}

} // namespace Probes
