// A million small objects kept in an array.
function work() {
    const all = [];
    for (let i = 0; i < 1e6 * SCALE; i++)
        all.push({i});
    return all.length;
}
