#pragma once

// Imports a model file in a child process (model-import, beside the host's executable) under
// the limits given, so that the import library's faults on a bad file stay in that process.
//
//   const dorv::Result<dorv::model::ModelData> model = dorv::model::ImportModel("car.glb", {});
//   if (!model)
//       ... model.GetError().Reason(): "'car.glb': the importer crashed (Aborted)"

#include "platform/base/Result.h"
#include "platform/model/FaceSplit.h"
#include "platform/model/ModelData.h"

#include <string>
#include <vector>

namespace dorv::model {

// The model, or one line naming the file and what went wrong: a missing or non-regular file
// (refused before anything opens it), the library's own message, a crash, the memory or
// time limit, more vertices or triangles than the limits allow.
// creaseDegrees: how triangle meshes are cut into faces (FaceSplit.h).
Result<ModelData> ImportModel(const std::string& file, const ImportLimits& limits,
                              double creaseDegrees = kDefaultCreaseDegrees);

// Stops the import in progress at once: its process is killed and ImportModel fails with
// "interrupted". Safe in a signal handler; nothing when no import runs.
void CancelImport();
// Whether an import runs now (safe in a signal handler).
bool ImportInProgress();

// The file name extensions the import library reads ("obj", "stl", ...).
Result<std::vector<std::string>> ImportFormats();

// The importer executable that ImportModel runs.
std::string ImporterPath();

} // namespace dorv::model
