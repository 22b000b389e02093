// What a file view still shows.
#pragma once

namespace dorv::win32 {

// False when `address` lies in a view whose file has since become shorter than the view (its
// lost pages read as zeros); true for any other address.
bool ViewIntact(const void* address);

// Drops the pages of [from, to) that lie wholly inside one file view from the process's memory:
// they are read from the file again when touched. For a pass that reads a view once.
void ReleaseViewPages(const void* from, const void* to);

} // namespace dorv::win32
