// Defines a texture from the PNG beside this script and puts it on faces of the built-in model.
//   build/bin/plugin-host examples/textures.js --png textures.png

const folder = `${Host.scriptDir()}/`;
print(`CreateTexture wood: ${Demo.CreateTexture("wood", `${folder}textures.png`)}`);

// Host.entities() lists each face of the model as {name, renderId}.
let textured = 0;
for (const {name, renderId} of Host.entities()) {
    if (name.startsWith("box/") || name.startsWith("prism/side")) {
        Demo.ApplyTexture(renderId, "wood");
        textured++;
    }
}
print(`ApplyTexture wood on ${textured} faces`);

// Named arguments and an options object work as well; textureProperties is accepted as is.
const top = Host.entities().find((e) => e.name === "pyramid/front");
print("ApplyTexture with named arguments: " +
      Demo.ApplyTexture({renderId: top.renderId, textureName: "wood", textureProperties: ""}));

// A file that holds no image defines nothing and says which file it was.
try {
    Demo.CreateTexture("missing", `${folder}no-such-texture.png`);
} catch (e) {
    print(`refused: ${e.message}`);
}
