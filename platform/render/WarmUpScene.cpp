/*
 * Fills a window pass by hand from shells and images held in the same object. The constructor sets
 * those up first, then adds the faces, lines, pictures, label and two subwindows that draw them.
 * The pass keeps pointers to these members, so the object must stay alive while the pass is drawn.
 */
#include "platform/render/WarmUpScene.h"

namespace dorv::render {

namespace {

// The warm-up's lines (a pass's lines view their points).
constexpr Point kAcross[] = {{-0.1f, 0, 0}, {0.1f, 0, 0}};
constexpr Point kUpright[] = {{0, -0.1f, 0}, {0, 0.1f, 0}};

// A small square: what is compiled does not depend on how many pixels are covered.
Face Square(float z, const Material& material, int lights) {
    constexpr float h = 0.05f;
    Face face;
    face.points = {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}};
    face.normal = {0, 0, 1};
    face.material = material;
    face.lights = lights;
    face.showEdges = true;
    return face;
}

} // namespace

WarmUpScene::WarmUpScene(int width, int height) {
    shell.points = {{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}};
    shell.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    shell.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    // Each face is a count and its point indices: a triangle 0, 1, 2, then a four-cornered face 0,
    // 1, 3, 2.
    shell.faces = {3, 0, 1, 2, 4, 0, 1, 3, 2};
    normalShell.points = shell.points;
    normalShell.normals = shell.normals;
    normalShell.faces = shell.faces;
    bareShell.points = shell.points;
    bareShell.faces = shell.faces;
    image.width = image.height = 2;
    // Three bytes a pixel, so 2 x 2 x 3 = 12 bytes of mid grey.
    image.pixels.assign(std::size_t{2} * 2 * 3, 128);
    // Copied before a size is set, so image itself stays without one.
    scaledImage = image;
    scaledImage.size = std::pair<float, float>{0.01f, 0.01f};
    oddImage.width = oddImage.height = 3;
    oddImage.pixels.assign(std::size_t{3} * 3 * 3, 128);
    oddScaledImage = oddImage;
    oddScaledImage.size = scaledImage.size;

    pass.rect = {0, 0, float(width), float(height)};
    // Camera 0 keeps the defaults and camera 1 is orthographic; the items below pick theirs by
    // these indices.
    pass.cameras.push_back({});
    scenedb::Camera flat;
    flat.projection = "orthographic";
    pass.cameras.push_back(flat);
    pass.lightSets.push_back({{{0, 0, -1}, {1, 1, 0}}, {{1, 1, 1}, {0.5f, 0.5f, 0.5f}}});

    Material plain;
    Material seeThrough;
    seeThrough.opacity = 0.5f;
    Material textured;
    textured.texture = &image;
    Material smoothRepeat = textured;
    smoothRepeat.repeat = true;
    smoothRepeat.interpolate = true;
    // The squares lie 0.1 apart in z, so none coincides with another. Light set 0 lights a square,
    // -1 leaves it unlit.
    pass.faces = {Square(0, plain, 0), Square(0.1f, plain, -1), Square(0.2f, seeThrough, 0),
                  Square(0.3f, textured, 0), Square(0.4f, smoothRepeat, -1)};
    pass.lines.push_back({nullptr, kAcross, {0, 0, 0}, 0});
    // Drawn with camera 1; the empty item id has key 0, as these images are in no database.
    for (const scenedb::Image* picture : {&image, &scaledImage, &oddImage, &oddScaledImage})
        pass.pictures.push_back({{0, 0, 0}, picture, 1, {}});
    Label label;
    label.text = u"Warm-up";
    label.color = {0, 0, 0};
    label.camera = 1;
    pass.labels.push_back(label);

    WindowPass child;
    child.rect = {0, 0, float(width) / 2, float(height) / 2};
    child.fill = false;
    child.frame = true;
    // Camera and light indices count within the window that holds the item, so a subwindow needs
    // lists of its own.
    child.cameras = pass.cameras;
    child.lightSets = pass.lightSets;
    child.faces = {Square(0, plain, 0)};
    child.pictures = {pass.pictures[0]};
    pass.children.push_back(std::move(child));

    // Last, what models and many notes need besides: meshes with and without normals, colours
    // and a texture, and lines of several colours.
    WindowPass models;
    models.rect = pass.rect;
    models.fill = false;
    models.cameras = pass.cameras;
    models.lightSets = pass.lightSets;
    for (const scenedb::Shell* s : {&shell, &normalShell, &bareShell}) {
        Mesh mesh;
        mesh.shell = s;
        // Set explicitly, because a surface is unlit by default.
        mesh.lights = 0;
        models.meshes.push_back(mesh);
    }
    // Keeps the default lights of -1, so this mesh is unlit, unlike the three before it.
    Mesh texturedMesh;
    texturedMesh.shell = &shell;
    texturedMesh.material = textured;
    models.meshes.push_back(texturedMesh);
    models.lines.push_back({nullptr, kAcross, {0, 0, 0}, 0});
    // Differs from the line before in colour, which gives this window lines of two colours.
    models.lines.push_back({nullptr, kUpright, {1, 0, 0}, 0});
    pass.children.push_back(std::move(models));
}

} // namespace dorv::render
