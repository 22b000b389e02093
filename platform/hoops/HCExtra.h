#pragma once

// HC_ calls the platform itself uses beyond those of host/hoops/HC.h: the host's model, its
// camera field and writing metafiles.

#include "host/hoops/HC.h"

extern "C" {

// faces: for each face its vertex count followed by that many indices into points.
HC_API HC_KEY HC_Insert_Shell(int point_count, const HC_POINT* points, int face_list_length,
                              const int* face_list);
// Per-vertex attributes of a shell, for vertices offset to offset + count - 1: normals (used
// for smooth shading in place of the faces' own), and colours in "RGB" for "faces" (they take
// the place of the faces' diffuse colour, interpolated across each face).
typedef struct {
    float red;
    float green;
    float blue;
} HC_RGB;
HC_API void HC_MSet_Vertex_Normals(HC_KEY key, int offset, int count, const HC_POINT* normals);
HC_API void HC_MSet_Vertex_Colors_By_Value(HC_KEY key, const char* type, int offset,
                                           const char* color_space, int count,
                                           const HC_RGB* values);
HC_API HC_KEY HC_Insert_Polyline(int count, const HC_POINT* points);
HC_API HC_KEY HC_Insert_Text(double x, double y, double z, const char* text);
HC_API void HC_Set_Camera_Field(double width, double height);
// Writes the segment ("." = open) and everything below it as a text metafile.
HC_API void HC_Write_Metafile(const char* segment, const char* file, const char* options);

} // extern "C"
