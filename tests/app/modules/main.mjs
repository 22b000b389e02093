// A module importing another by a path relative to itself, with top-level await.
import { double, label } from "./lib/shapes.mjs";
import * as shapes from "./lib/shapes.mjs";

const value = await Promise.resolve(double(21));
console.log(label, value, Object.keys(shapes).sort().join(","));
