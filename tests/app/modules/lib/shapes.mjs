export const label = "shapes";
export function double(x) {
    return x * 2;
}
