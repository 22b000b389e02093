// A syntax error on line 3, for the syntax check's own test.
function sum(a, b) {
    return a + ;
}
