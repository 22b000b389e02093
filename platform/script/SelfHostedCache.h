#pragma once

#include <js/BuildId.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::script {

// The engine library's GNU build id (or, without one, its path, size and time), which the
// engine writes into its caches and checks when it reads them: a cache from another build of
// the library is not used.
bool EngineBuildId(JS::BuildIdCharVector* id);

// The engine's compiled self-hosted code as the build wrote it to `path` (about 0.3 MB, read in
// well under the 6 ms its compilation takes); empty when there is no such file.
std::vector<std::uint8_t> ReadSelfHostedCache(const std::string& path);

} // namespace dorv::script
