// Mirrors the output window in the 3D view, then moves and resizes the overlay.
// Run from the repository root:
//   build/bin/plugin-host examples/output3d.js --png output3d.png

print("SetOutput3D on: " + Demo.SetOutput3D(true));
for (let i = 1; i <= 9; i++)
    print(`message ${i} of 9`);
// The default overlay keeps seven lines: messages 3 to 9 are shown.

// 200 pixels high keeps (200 / 10) / 2 = 10 lines; placed 40 % from the left, 55 % down.
print("moved: " + Demo.SetOutput3D(true, {posx: 40, posy: 55, width: 420, height: 200}));
print("an empty message and a lone line break are not kept:");
print("");
print("\n");
print("last line");

// Clearing the output window empties the overlay too.
Host.clearOutput();

// Off clears, unregisters and hides it; on again brings it back, empty.
print("SetOutput3D off: " + Demo.SetOutput3D(false));
print("not shown: the overlay is off");
print("SetOutput3D on again: " +
      Demo.SetOutput3D(true, {posx: 5, posy: 40, width: 480, height: 120}));
print("shown again after the overlay came back");
