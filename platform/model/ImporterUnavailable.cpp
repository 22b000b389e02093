// The model importer where the build has no import library (Windows): every file is refused in
// one line, and no format is known.
#include "platform/model/Importer.h"

namespace dorv::model {

bool ImportModel(const std::string& file, const ImportLimits&, ModelData&, std::string& error,
                 double) {
    error = "'" + file + "': model files cannot be imported in this build";
    return false;
}

bool ImportFormats(std::vector<std::string>& extensions, std::string& error) {
    extensions.clear();
    error = "model files cannot be imported in this build";
    return false;
}

void CancelImport() {}

bool ImportInProgress() {
    return false;
}

std::string ImporterPath() {
    return {};
}

} // namespace dorv::model
