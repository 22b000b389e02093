// Allocation points of the stand-ins that a test can make fail. Each allocation of the Windows
// calls (local blocks, DIB sections, file mappings and views) and of the scene database
// (segments, images, other geometry) asks Allow first; without a hook everything is allowed.
#pragma once

namespace dorv::faultpoint {

// What is about to be allocated: "LocalAlloc", "CreateDIBSection", "CreateFileMappingW",
// "MapViewOfFile", "segment", "image" or "geometry". False makes the allocation fail.
using Hook = bool (*)(const char* what);

// Installs `hook` (nullptr removes it) and returns the one it replaces.
Hook SetHook(Hook hook);

// False when the installed hook refuses the allocation.
bool Allow(const char* what);

} // namespace dorv::faultpoint
