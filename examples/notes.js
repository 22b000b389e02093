// Places framed 3D notes with pointer lines on the built-in model.
//   build/bin/plugin-host examples/notes.js --png notes.png

// The built-in model stands on y = ground: a box of side 1.6 at x = -2.4, a pyramid of
// height 1.9 at x = 0, a prism of height 1.4 at x = 2.4.
const ground = -0.75;

// Dark text in a red frame, ordinary left-to-right text (directions 1 and 2).
Demo.SetNoteProperties("DejaVu Sans", 0xFF202020, true, 1, 2, 0xFFC03010);
print("box note: " + Demo.ShowNote("box", true, "Box", -3.4, ground + 2.5, -0.8,
                                   true, -2.4, ground + 1.6, -0.8));

// Later notes take the style current when they are placed.
Demo.SetNoteProperties("DejaVu Sans Mono", 0xFF1030A0, true, 1, 2, 0xFF1030A0);
print("pyramid note: " + Demo.ShowNote({objectName: "pyramid", on: true, text: "Pyramid\napex",
                                        positionX: 0.6, positionY: ground + 2.8, positionZ: 0,
                                        hasPointerLine: true,
                                        pointToX: 0, pointToY: ground + 1.9, pointToZ: 0.2}));

// Without a frame or pointer line; coordinates left out are 0.
Demo.SetNoteProperties("DejaVu Sans", 0xFF206020, false);
print("origin note: " + Demo.ShowNote("origin", true, "origin"));

// A note of a known name replaces the old one.
print("origin again: " + Demo.ShowNote("origin", true, "floor front", -0.5, ground, -1.2));

// Off hides and clears the note holder; the next note shown brings back the others.
Demo.ShowNote("temporary", true, "soon gone", 2.0, 2.4, 0);
print("temporary off: " + Demo.ShowNote("temporary", false));
Demo.SetNoteProperties("DejaVu Sans", 0xFF206020, true, 1, 2, 0xFF206020);
print("prism note: " + Demo.ShowNote("prism", true, "Prism", 2.0, ground + 2.3, -0.6,
                                     true, 2.4, ground + 1.4, -0.4));
