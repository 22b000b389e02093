// Loops over typed arrays: a million doubles filled, scaled into floats and summed 20 times.
function work() {
    const n = 1e6 * SCALE;
    const a = new Float64Array(n);
    const b = new Float32Array(n);
    for (let i = 0; i < n; i++)
        a[i] = i * 0.5;
    let total = 0;
    for (let pass = 0; pass < 20; pass++) {
        for (let i = 0; i < n; i++)
            b[i] = a[i] * 2;
        for (let i = 0; i < n; i++)
            total += b[i];
    }
    return total;
}
