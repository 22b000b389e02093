// What a file view still shows.
#pragma once

namespace dorv::win32 {

// False when `address` lies in a view whose file has since become shorter than the view (its
// lost pages read as zeros); true for any other address.
bool ViewIntact(const void* address);

} // namespace dorv::win32
