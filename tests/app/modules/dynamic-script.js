// import() from a classic script: relative to the script's file.
import("./lib/shapes.mjs").then((shapes) => console.log("from a script", shapes.label));
