// A workload of workloads/ in node: work() once to warm up, then RUNS times, each run's
// milliseconds on a line of its own.   node node_bench.js FILE RUNS SCALE
'use strict';
const fs = require('fs');
const vm = require('vm');
const [file, runs, scale] = process.argv.slice(2);
globalThis.SCALE = Number(scale);
vm.runInThisContext(fs.readFileSync(file, 'utf8'), {filename: file});
work();
for (let i = 0; i < Number(runs); i++) {
    const start = process.hrtime.bigint();
    work();
    console.log(Number(process.hrtime.bigint() - start) / 1e6);
}
