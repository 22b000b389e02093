#pragma once

#include "platform/base/Result.h"

#include <string>

namespace dorv::session {

// "fnv1a64:" and the 64-bit FNV-1a hash of the file's bytes in 16 hex digits: enough to tell
// a model file that changed from the one a scene was saved with.
Result<std::string> FileDigest(const std::string& path);

// The whole of a regular file of at most limit bytes.
Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit);

} // namespace dorv::session
