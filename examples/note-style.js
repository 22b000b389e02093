// Sets the note style three ways and shows what later notes will use.
print("SetNoteProperties with positional arguments: " +
      Demo.SetNoteProperties("DejaVu Sans", 0xFFFF0000));

print("with named arguments: " + Demo.SetNoteProperties("DejaVu Sans Mono", {hasFrame: true}));

const options = new Demo.SetNotePropertiesOptions();
options.textDir = 1;
options.frameColor = 0xFF0000FF;
print("with an options object: " + Demo.SetNoteProperties("DejaVu Sans Mono", options));

// The defaults of a fresh command are the current style.
Demo.help("SetNoteProperties");

try {
    Demo.SetNoteProperties("DejaVu Sans", {textDir: 2.5});
} catch (e) {
    print(`refused: ${e.message}`);
}
