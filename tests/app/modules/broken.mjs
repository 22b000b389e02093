import { nothing } from "./lib/missing.mjs";
console.log(nothing);
