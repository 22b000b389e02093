// Bad arguments to every command: each call must fail alone with one clear message.
var calls = [
    ["SetOutput3D", function () { Demo.SetOutput3D(); }],
    ["SetOutput3D", function () { Demo.SetOutput3D("yes"); }],
    ["SetOutput3D", function () { Demo.SetOutput3D(true, {height: 1.5}); }],
    ["SetOutput3D", function () { Demo.SetOutput3D(true, {posx: 1e12}); }],
    ["setPicture2D", function () { Demo.setPicture2D("p"); }],
    ["setPicture2D", function () { Demo.setPicture2D(42, true); }],
    ["setPicture2D", function () { Demo.setPicture2D("p", true, {bmpfile: 7}); }],
    ["setPicture2D", function () { Demo.setPicture2D("p", true, {fitWindow: "no"}); }],
    ["ShowNote", function () { Demo.ShowNote(); }],
    ["ShowNote", function () { Demo.ShowNote("n", true, "t", "x"); }],
    ["ShowNote", function () { Demo.ShowNote("n", true, "t", 0, 0, 0, false, 0, 0, 0, 99); }],
    ["ShowNote", function () { Demo.ShowNote("n", true, {positionY: Infinity}); }],
    ["ApplyTexture", function () { Demo.ApplyTexture([1, -2], "wood"); }],
    ["ApplyTexture", function () { Demo.ApplyTexture("1,1", "wood"); }],
    ["ApplyTexture", function () { Demo.ApplyTexture([1, 1.5], "wood"); }],
    ["ApplyTexture", function () { Demo.ApplyTexture([1, 1]); }],
    ["CreateTexture", function () { Demo.CreateTexture("t"); }],
    ["CreateTexture", function () { Demo.CreateTexture("t", "no-such-file.png"); }],
    ["CreateTexture", function () { Demo.CreateTexture(null, "x"); }],
    ["SetNoteProperties", function () { Demo.SetNoteProperties(); }],
    ["SetNoteProperties", function () { Demo.SetNoteProperties("f", {textDir: 2.5}); }],
    ["SetNoteProperties", function () { Demo.SetNoteProperties("f", {textColor: "red"}); }],
    ["SetNoteProperties", function () { Demo.SetNoteProperties("f", {unknown: 1}); }],
    ["SetNoteProperties", function () { Demo.SetNoteProperties("f", 1, true, 1, 2, 3, 4); }],
];
var failed = 0;
calls.forEach(function (call) {
    try {
        call[1]();
        print("NOT REFUSED: " + call[0] + " " + call[1]);
    } catch (e) {
        var message = String(e.message);
        if (message.indexOf(call[0] + ":") !== 0 || message.indexOf("\n") >= 0)
            print("UNCLEAR: " + message);
        else
            failed++;
    }
});
print("refused " + failed + " of " + calls.length);
// The host and the commands still work afterwards.
print("afterwards: " + Demo.SetNoteProperties("DejaVu Sans") + " " + Demo.SetOutput3D(true));
