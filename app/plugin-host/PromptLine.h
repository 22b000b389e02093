#pragma once

// The line being typed at a terminal prompt, kept whole when other output comes: whoever reads
// lines holds the editor's lock around every call into the line editor and says while a prompt
// waits; a line printed meanwhile goes above the prompt, which is drawn again after it with
// what was typed.

#include <cstdio>
#include <functional>
#include <mutex>

namespace dorv::pluginhost {

// Held around every call into the line editor (recursive: the editor's callbacks may print).
std::recursive_mutex& LineEditorLock();

// While a prompt waits for a line (called with the lock held): the stream it is drawn on;
// null once it no longer waits.
void SetWaitingPrompt(std::FILE* terminal);

// Runs print, which writes whole lines, above a waiting prompt: the prompt's line is cleared
// first and drawn again after.
void AbovePrompt(const std::function<void()>& print);

} // namespace dorv::pluginhost
