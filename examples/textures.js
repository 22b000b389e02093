// Defines a texture from the PNG beside this script and puts it on faces of the built-in model.
//   build/bin/plugin-host examples/textures.js --png textures.png

var folder = Host.scriptDir() + "/";
print("CreateTexture wood: " + Demo.CreateTexture("wood", folder + "textures.png"));

// Host.entities() lists each face of the model as [name, renderId].
var textured = 0;
Host.entities().forEach(function (entity) {
    var name = entity[0];
    if (name.indexOf("box/") === 0 || name.indexOf("prism/side") === 0) {
        Demo.ApplyTexture(entity[1], "wood");
        textured++;
    }
});
print("ApplyTexture wood on " + textured + " faces");

// Named arguments and an options object work as well; textureProperties is accepted as is.
var top = Host.entities().filter(function (e) { return e[0] === "pyramid/front"; })[0];
print("ApplyTexture with named arguments: " +
      Demo.ApplyTexture({renderId: top[1], textureName: "wood", textureProperties: ""}));

// A file that holds no image defines nothing and says which file it was.
try {
    Demo.CreateTexture("missing", folder + "no-such-texture.png");
} catch (e) {
    print("refused: " + e.message);
}
