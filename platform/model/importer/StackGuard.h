#pragma once

namespace dorv::model {

// A file nested deeper than the import library's recursion can follow overflows its stack:
// that segmentation fault is then reported as such (one line on standard error, exit status
// 2) instead of as a crash without a cause. Other faults stay what they are.
void GuardStack();

} // namespace dorv::model
