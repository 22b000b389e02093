// A top-level await that nothing will ever settle.
console.log("waiting");
await new Promise(() => {});
console.log("not reached");
