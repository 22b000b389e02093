import "./never.mjs";
console.log("not reached either");
