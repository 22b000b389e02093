// Sorting a million numbers with a comparison function.
function work() {
    const values = [];
    let x = 12345;
    for (let i = 0; i < 1e6 * SCALE; i++) {
        x = (x * 1103515245 + 12345) % 2147483648;
        values.push(x);
    }
    values.sort((p, q) => p - q);
    return values[0];
}
