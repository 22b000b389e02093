// import() from a module: relative to the module, served after the code that asked for it.
const later = import("./lib/shapes.mjs").then((shapes) => console.log("then", shapes.double(4)));
console.log("asked");
const { label } = await import("./lib/shapes.mjs");
await later;
console.log("awaited", label);
