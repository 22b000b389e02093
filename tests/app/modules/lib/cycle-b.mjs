import { fromA } from "../cycle-a.mjs";

console.log("b runs");
export function seenByB() {
    return fromA;
}
