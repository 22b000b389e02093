// Loads a model file of one's own and works on its parts as on the built-in model's faces: a
// texture on one part, a note pointing at another.
//   build/bin/plugin-host examples/own-model.js --png own-model.png
// The same file from the command line: build/bin/plugin-host --model examples/own-model/bracket.obj

const folder = Host.scriptDir() + "/";

// In place of the built-in model: each face of the file's groups is an entity with its render
// id, numbered in the file's order ("bracket.obj/base/face 1", ...).
const parts = Host.loadModel(folder + "own-model/bracket.obj", {replace: true});
for (const part of parts)
    print(`${part.name}: [${part.renderId}]`);

// A texture on the base plate's top (the fourth polygon of its group), as on a built-in face.
print("CreateTexture wood: " + Demo.CreateTexture("wood", folder + "textures.png"));
const baseTop = parts.find((part) => part.name === "bracket.obj/base/face 4");
print("ApplyTexture on the base's top: " + Demo.ApplyTexture(baseTop.renderId, "wood"));

// A framed note with its pointer line on the middle of the gusset's sloping face: the middle
// of the gusset's extent (Host.bounds), the note above the model (Host.bounds() of all of it).
Demo.SetNoteProperties("DejaVu Sans", 0xFF202020, true, 1, 2, 0xFF1030A0);
const gusset = parts.find((part) => part.name === "bracket.obj/gusset/face 3"); // its slope
const {center} = Host.bounds(gusset.renderId);
const top = Host.bounds().max[1];
print("note: " + Demo.ShowNote("gusset", true, "Gusset", center[0] - 1.6, top + 0.4, center[2],
                               true, ...center));

// What the view shows at a pixel, and where: its middle, from the upper left.
const hit = Host.pick(400, 300);
print(`at the view's middle: ${hit.name} [${hit.renderId}], point [${hit.point}]`);

// A file that is not there is one error naming it; the model stays as it is.
try {
    Host.loadModel(folder + "own-model/missing.stl");
} catch (e) {
    print("refused: " + e.message.replace(folder, ""));
}
print("entities: " + Host.entities().length);
