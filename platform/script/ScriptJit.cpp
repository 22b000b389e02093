// The engine's compilers as the host uses them: every tier on, tuned for scripts the user runs
// in the host. The interrupt check at loop heads and function entries, which --timeout, Ctrl-C
// and the memory watchdog rely on, is compiled into every tier's code.
#include "platform/script/EngineImpl.h"

namespace dorv::script {

void ConfigureJit(JSContext* cx) {
    // Interpreter, baseline interpreter (warm-up 10), baseline compiler (100) and the optimizing
    // compiler (1500, compiling on helper threads), on in any case.
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_BASELINE_INTERPRETER_ENABLE, 1);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_BASELINE_ENABLE, 1);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_ION_ENABLE, 1);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_OFFTHREAD_COMPILATION_ENABLE, 1);
    // Optimized code that bails out is thrown away at once and compiled again from what the
    // bailout taught, instead of after ten: a sum that outgrows 32-bit integers otherwise runs
    // for good through a generic addition (1e8 additions: 390 ms against 90 ms).
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_ION_FREQUENT_BAILOUT_THRESHOLD, 1);
    // The Spectre mitigations keep script from reading the process's memory through speculation.
    // The scripts of this host are the user's own, run with the host's rights (they read and
    // write files through it): the mitigations guard nothing here, and cost up to a quarter of
    // the time of loops over typed arrays and of methods of classes.
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_SPECTRE_INDEX_MASKING, 0);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_SPECTRE_OBJECT_MITIGATIONS, 0);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_SPECTRE_STRING_MITIGATIONS, 0);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_SPECTRE_VALUE_MASKING, 0);
    JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_SPECTRE_JIT_TO_CXX_CALLS, 0);
}

} // namespace dorv::script
