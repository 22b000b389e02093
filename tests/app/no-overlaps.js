// Run after a script: reports every two overlays or notes whose boxes in the view intersect.
const boxes = Host.boxes();
let overlaps = 0;
for (let i = 0; i < boxes.length; ++i) {
    for (let j = i + 1; j < boxes.length; ++j) {
        const a = boxes[i], b = boxes[j];
        if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
            print(`OVERLAP ${a.name} ${JSON.stringify(a)} and ${b.name} ${JSON.stringify(b)}`);
            ++overlaps;
        }
    }
}
print(`${overlaps} overlaps among ${boxes.length} boxes: ${boxes.map(b => b.name).join(", ")}`);
