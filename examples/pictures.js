// Shows BMP pictures over the 3D view: one fitted, one in a rectangle, one on back.
// Run with:
//   build/bin/plugin-host examples/pictures.js --png pictures.png
// (examples/pictures/make-pictures.py draws the BMP files.)

const folder = `${Host.scriptDir()}/pictures/`;

// Fitted: the 128 x 96 picture shown at 128 / 800 of the view's width (size 0.16).
print("fitted: " + Demo.setPicture2D("sunset", true,
                                     {bmpfile: folder + "sunset.bmp", fitWindow: true}));

// In a rectangle: 10 % from the left, 10 % down, 200 x 150 pixels.
print("placed: " + Demo.setPicture2D("badge", true, {bmpfile: folder + "badge.bmp",
                                                     posx: 10, posy: 10, width: 200, height: 150}));

// On back: the picture's window and a clear full-size window holding the host's lights.
print("on back: " + Demo.setPicture2D("backdrop", true, {bmpfile: folder + "backdrop.bmp",
                                                         posx: 60, posy: 60, width: 300,
                                                         height: 200, onback: true}));

// Same name again with another place: moved, not rebuilt.
print("badge moved: " + Demo.setPicture2D("badge", true, {bmpfile: folder + "badge.bmp",
                                                          posx: 70, posy: 5, width: 200,
                                                          height: 150}));
// While a picture is on back, segment "1" draws the model again in front of every overlay,
// so the model hides the fitted sunset. Leaving onback out switches the backdrop back to a
// normal picture, and its include of the lights goes.
print("backdrop back to normal: " +
      Demo.setPicture2D("backdrop", true, {bmpfile: folder + "backdrop.bmp", posx: 60, posy: 60,
                                           width: 300, height: 200}));

// A file that cannot be read shows no image; the command still reports on.
print("missing file: " + Demo.setPicture2D("missing", true,
                                           {bmpfile: folder + "no-such-picture.bmp"}));
// Off hides a picture (and reports false); it stays in the view for a later call.
print("missing off: " + Demo.setPicture2D("missing", false));
