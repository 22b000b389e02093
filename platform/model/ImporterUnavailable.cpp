// The model importer where the build has no import library (Windows): every file is refused in
// one line, and no format is known.
#include "platform/model/Importer.h"

namespace dorv::model {

Result<ModelData> ImportModel(const std::string& file, const ImportLimits&, double) {
    return Error("'" + file + "': model files cannot be imported in this build");
}

Result<std::vector<std::string>> ImportFormats() {
    return Error("model files cannot be imported in this build");
}

void CancelImport() {}

bool ImportInProgress() {
    return false;
}

std::string ImporterPath() {
    return {};
}

} // namespace dorv::model
