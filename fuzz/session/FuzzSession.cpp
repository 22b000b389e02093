// libFuzzer target for saved scenes as Host.open and --open read them: the file's sections,
// its JSON, the embedded files, and the metafile sections read into the scene database. Nothing
// may crash, leak or read out of bounds, and a scene that reads writes again into one that
// reads the same.
#include "platform/hoops/Database.h"
#include "platform/hoops/Metafile.h"
#include "platform/session/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using dorv::scenedb::Database;
using dorv::scenedb::Segment;

void ReadSection(Database& db, const std::string& text, const char* name) {
    Segment* into = &db.AddSegment(db.Root(), name);
    (void)dorv::scenedb::ReadMetafileText(
        db, text, [into](const std::vector<dorv::scenedb::Key>&) -> dorv::Result<Segment*> {
            return into;
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Database& db = Database::Instance();
    db.Reset();
    db.GetErrors().SetPrinting(false);
    db.GetJournal().Enable(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    dorv::Result<dorv::session::SavedScene> scene = dorv::session::ParseSceneFile(text);
    if (!scene)
        return 0;
    ReadSection(db, scene->picture, "picture");
    ReadSection(db, scene->root, "root");
    ReadSection(db, scene->library, "library");
    const std::string again = dorv::session::WriteSceneFile(scene.Value());
    dorv::Result<dorv::session::SavedScene> reread = dorv::session::ParseSceneFile(again);
    if (!reread || dorv::session::WriteSceneFile(reread.Value()) != again)
        std::abort();
    return 0;
}
