// The entry of an import cycle: it runs once, and the module importing it back sees its own
// exports.
import { seenByB } from "./lib/cycle-b.mjs";

globalThis.runsOfA = (globalThis.runsOfA ?? 0) + 1;
export const fromA = "a's export";
console.log("a runs", globalThis.runsOfA, seenByB());
