#pragma once

// Writes a whole file so that a failure leaves the old one as it was: the bytes go to a
// temporary file beside the target (beside the file a symbolic link names), which is renamed
// over the target only once complete, and removed otherwise.

#include "platform/base/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace dorv::scenedb {

// The system's words for why the file could not be written; an existing target that is not a
// regular file is refused and left alone.
Result<void> ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

} // namespace dorv::scenedb
