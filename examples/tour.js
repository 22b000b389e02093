// A tour of the plug-in on the host's built-in model: the menu item and all six commands.
// plugin-host runs it when given nothing else to do; --png FILE writes its picture.
const here = Host.scriptDir();

// 1. The plug-in's menu item prints a line to the output window.
Host.menu("&Demo action");

// 2. The output overlay mirrors the last messages in a window at the lower left.
Demo.SetOutput3D(true, {posx: 1, posy: 68, width: 430, height: 180});
print("SetOutput3D: the output window, mirrored in the view");

// 3. A texture from a PNG file, put on the faces of the box.
Demo.CreateTexture("wood", `${here}/textures.png`);
const faces = Host.entities();
for (const {name, renderId} of faces) {
    if (name.startsWith("box/"))
        Demo.ApplyTexture(renderId, "wood");
}
print("CreateTexture, ApplyTexture: wood on the box's faces");

// 4. A framed note with a pointer line to the apex of the pyramid.
Demo.SetNoteProperties("DejaVu Sans", 0xFF202020, true, 1, 2, 0xFFC03010);
Demo.ShowNote("apex", true, "Apex of the pyramid", 0.2, 1.8, 0, true, 0, 1.15, 0.2);
print("SetNoteProperties, ShowNote: a framed note with its pointer line");

// 5. A BMP picture in a rectangle at the upper right.
Demo.setPicture2D("badge", true, {bmpfile: `${here}/pictures/badge.bmp`,
                                  posx: 76, posy: 3, width: 180, height: 135});
print("setPicture2D: a picture in the upper right corner");

const [first] = faces;
print(`faces of the model: ${faces.length}, e.g. ${first.name} ${JSON.stringify(first.renderId)}`);
print("The tour is done; --png FILE writes its picture");
