// libFuzzer target for the scene database's text inputs: option strings through every setter
// that parses one, segment paths, text metafiles and BMP files read as images. The first byte
// picks the input kind; nothing may crash, leak or read out of bounds.
#include "host/hoops/HC.h"
#include "platform/codec/BmpDecoder.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/Metafile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using dorv::scenedb::Database;

void Options(const std::string& text) {
    HC_Open_Segment("/fuzz");
    HC_Set_Color(text.c_str());
    HC_Set_Visibility(text.c_str());
    HC_Set_Rendering_Options(text.c_str());
    HC_Set_Heuristics(text.c_str());
    HC_Set_Selectability(text.c_str());
    HC_Set_Text_Font(text.c_str());
    HC_Set_Text_Alignment(text.c_str());
    HC_Set_Window_Pattern(text.c_str());
    HC_Set_Window_Frame(text.c_str());
    HC_Set_Camera_Projection(text.c_str());
    HC_Define_Texture("t", text.c_str());
    // Large enough for one pixel of any format the options may name.
    const unsigned char pixel[4] = {1, 2, 3, 4};
    const HC_KEY image = HC_Insert_Image(0, 0, 0, text.c_str(), 1, 1, pixel);
    if (image != 0)
        HC_Edit_Image_Options(image, text.c_str());
    HC_Flush_Contents(".", text.c_str());
    HC_Begin_Contents_Search(".", text.c_str());
    char type[64];
    HC_KEY key = 0;
    while (HC_Find_Contents(type, &key)) {
    }
    HC_End_Contents_Search();
    HC_Close_Segment();
}

void Path(const std::string& text) {
    const HC_KEY key = HC_Open_Segment(text.c_str());
    if (key != 0) {
        HC_Close_Segment();
        HC_Show_Existence(text.c_str());
    }
}

void Metafile(const std::string& text) {
    Database& db = Database::Instance();
    dorv::scenedb::Segment* root = &db.Root();
    (void)dorv::scenedb::ReadMetafileText(
        db, text,
        [root](const std::vector<dorv::scenedb::Key>&) -> dorv::Result<dorv::scenedb::Segment*> {
            return root;
        });
}

void Bitmap(const std::uint8_t* data, std::size_t size) {
    (void)dorv::codec::DecodeBmp({data, size});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Database& db = Database::Instance();
    db.Reset();
    db.GetErrors().SetPrinting(false);
    db.GetJournal().Enable(false);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        Options(text);
        break;
    case 1:
        Path(text);
        break;
    case 2:
        Metafile(text);
        break;
    default:
        Bitmap(data + 1, size - 1);
        break;
    }
    // Whatever the input did, the open-segment stack must unwind.
    while (!db.OpenStack().empty())
        HC_Close_Segment();
    return 0;
}
