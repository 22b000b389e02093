#pragma once

// The host's lines on standard output and standard error, and what became of writing them.

#include "platform/base/Result.h"

#include <cstdio>
#include <string>

namespace dorv::pluginhost {

// Writes text and a line end (unless it ends in one) and flushes, above a prompt that waits
// (PromptLine.h). A failed write to standard output is kept for StandardOutputWritten.
void PrintLine(std::FILE* stream, const std::string& text);

// Notes that something other than PrintLine wrote to standard output.
void NoteStandardOutputUsed();
// True once anything was written to standard output.
bool StandardOutputUsed();

// Whether everything written to standard output arrived; the system's reason when not.
Result<void> StandardOutputWritten();

} // namespace dorv::pluginhost
