#pragma once

// The graphics library's C interface, as far as the plug-in calls it.
//
// Keys are negative, unique and never reused. Option strings follow one grammar:
// comma-separated items, `name = value`, parenthesised lists, `no name`; blanks and case are
// ignored. A call that cannot be carried out (bad key, nothing open, unknown option...) reports
// an error and returns without effect; functions returning a key then return 0.
// Segment paths: "/a/b" from the root, "?include library/x" in the include library, "." the open
// segment, ".." its parent, anything else relative to the open segment (the root when none is
// open). Names are case-insensitive. A name quoted with ' or " is one segment name even if it
// holds '/' ("'a/b'"); a doubled quote inside stands for itself.

#include <cstdint>

// On Windows the scene database's DLL (built with DORV_HOOPS_BUILD) exports the calls.
#if defined(_WIN32)
#if defined(DORV_HOOPS_BUILD)
#define HC_API __declspec(dllexport)
#else
#define HC_API __declspec(dllimport)
#endif
#else
#define HC_API __attribute__((visibility("default")))
#endif

// The largest image the library takes: HC_Insert_Image refuses a side longer than this.
#define HC_MAX_IMAGE_SIDE 32768

extern "C" {

typedef std::int64_t HC_KEY;

// A position in single precision, as the library stores them.
typedef struct {
    float x;
    float y;
    float z;
} HC_POINT;

// Segments
HC_API HC_KEY HC_Open_Segment(const char* segment);
HC_API void HC_Open_Segment_By_Key(HC_KEY key);
HC_API void HC_Close_Segment(void);
HC_API void HC_Delete_By_Key(HC_KEY key);
HC_API void HC_Flush_Contents(const char* segment, const char* filter);
HC_API int HC_Show_Existence(const char* filter);
// status receives "valid" or "invalid" (at most 8 bytes with the terminator).
HC_API void HC_Show_Key_Status(HC_KEY key, char* status);
HC_API HC_KEY HC_Include_Segment_By_Key(HC_KEY key);
HC_API void HC_Bring_To_Front(const char* segment);

// Contents search over one segment's items and subsegments. HC_Find_Contents returns 1 and
// writes the type (such as "image", at most 32 bytes with the terminator) and key of the next
// match, 0 when there is none.
HC_API void HC_Begin_Contents_Search(const char* segment, const char* filter);
HC_API int HC_Find_Contents(char* type, HC_KEY* key);
HC_API void HC_End_Contents_Search(void);

// Attributes of the open segment
HC_API void HC_Set_Color(const char* options);
HC_API void HC_Set_Color_By_Value(const char* which, const char* color_space, double a, double b,
                                  double c);
HC_API void HC_Set_Visibility(const char* options);
HC_API void HC_Set_Rendering_Options(const char* options);
HC_API void HC_Set_Heuristics(const char* options);
HC_API void HC_Set_Selectability(const char* options);
// In the parent window's -1..1 coordinates; bounds past 1 are kept, a window of no area shows
// nothing, an inverted one is refused.
HC_API void HC_Set_Window(double left, double right, double bottom, double top);
HC_API void HC_UnSet_Window(void);
HC_API void HC_Set_Window_Pattern(const char* pattern);
HC_API void HC_Set_Window_Frame(const char* frame);
HC_API void HC_Set_Camera_Projection(const char* projection);
HC_API void HC_Set_Camera_Target(double x, double y, double z);
HC_API void HC_Set_Camera_Position(double x, double y, double z);
HC_API void HC_Set_Camera_Up_Vector(double x, double y, double z);
HC_API void HC_Set_Text_Font(const char* options);
HC_API void HC_Set_Text_Alignment(const char* alignment);

// Geometry in the open segment
HC_API HC_KEY HC_Insert_Distant_Light(double x, double y, double z);
HC_API HC_KEY HC_Insert_Polygon(int count, const HC_POINT* points);
// encoding "wcs": text is a null-terminated wchar_t string; "utf16": char16_t units;
// "utf8" or "iso latin one": bytes. Line breaks are kept.
HC_API HC_KEY HC_Insert_Text_With_Encoding(double x, double y, double z, const char* encoding,
                                           const void* text);
// format: "rgb" (3 bytes a pixel), "rgba" (4) or "grey" (1), optionally ", name = n";
// data: height rows of width pixels, top row first.
HC_API HC_KEY HC_Insert_Image(double x, double y, double z, const char* format, int width,
                              int height, const void* data);
// format receives the image's format ("rgb", "rgba" or "grey"; at most 8 bytes).
HC_API void HC_Show_Image_Size(HC_KEY key, float* x, float* y, float* z, char* format, int* width,
                               int* height);
// data receives width * height * bytes-per-pixel bytes.
HC_API void HC_Show_Image(HC_KEY key, float* x, float* y, float* z, char* format, int* width,
                          int* height, void* data);
// "size = (w, h)": the displayed size as a fraction of the window the image sits in (1, 1 fills
// it); "no size" goes back to one image pixel per screen pixel. "name = n" renames the image.
HC_API void HC_Edit_Image_Options(HC_KEY key, const char* options);

// Textures, defined in the open segment:
// "tiling = repeat, parameterization source = world, source = <image name>".
HC_API void HC_Define_Texture(const char* name, const char* definition);

// Coordinate systems "world" and "local window" (-1..1 across the segment's window, y up).
HC_API void HC_Compute_Coordinates(const char* segment, const char* in_system,
                                   const HC_POINT* in_position, const char* out_system,
                                   HC_POINT* out_position);

// Reads our text metafile, or a PNG or BMP file as one RGB image, into segment ("." = open).
HC_API void HC_Read_Metafile(const char* file, const char* segment, const char* options);

} // extern "C"
