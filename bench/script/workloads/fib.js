// Recursion: fib(35).
function fib(n) {
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}
function work() {
    return fib(SCALE < 1 ? 15 : 35);
}
