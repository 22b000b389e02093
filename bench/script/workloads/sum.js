// A function summing 1e8 numbers in a tight loop.
function sum(n) {
    let total = 0;
    for (let i = 0; i < n; i++)
        total += i;
    return total;
}
function work() {
    return sum(1e8 * SCALE);
}
