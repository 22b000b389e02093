// Script-side helpers of the prompt, evaluated at an engine's first entry and called with the
// engine's parser (Reflect.parse, which scripts do not see). remember(value) keeps an entry's value
// in `_` until a script sets `_` itself. rewrite(code) turns an entry with `await` outside
// functions into [code, insertions]: its statements as the body of an async arrow function
// called at once, the value of its last expression statement returned, its let, const and
// class names declared before the function (as let) and assigned inside, its functions put on
// the global object at the function's start; a head line goes before the entry's first line. Columns stay those of
// the entry but where text is inserted: insertions lists [line, column, length] of each
// (line from 1 within the entry, column from 0 in the entry's own text), in order. null when
// the entry needs none of it (or does not parse as a module body). parses(code) says whether
// the code parses as a module body.
(function (parse) {
    'use strict';
    const apply = Reflect.apply, defineProperty = Object.defineProperty;
    const getOwn = Object.getOwnPropertyDescriptor, hasOwn = Object.prototype.hasOwnProperty;
    const isArray = Array.isArray, slice = String.prototype.slice;
    const charCode = String.prototype.charCodeAt, test = RegExp.prototype.test;
    const global = globalThis;

    let last, taken = false;
    const underscore = {
        get() { return last; },
        set(value) {
            taken = true;
            defineProperty(global, '_', {value, writable: true, enumerable: true,
                                         configurable: true});
        },
        enumerable: false,
        configurable: true
    };
    function remember(value) {
        if (taken)
            return;
        const desc = getOwn(global, '_');
        if (desc === undefined) {
            try {
                defineProperty(global, '_', underscore);
            } catch (e) {
                taken = true;
                return;
            }
        } else if (desc.get !== underscore.get) {
            taken = true; // a script's own `_`
            return;
        }
        last = value;
    }

    // Offsets where each line starts, line terminators counted as the engine counts them.
    function lineStarts(code) {
        const starts = [0];
        for (let i = 0; i < code.length; i++) {
            const c = apply(charCode, code, [i]);
            if (c === 13 && apply(charCode, code, [i + 1]) === 10)
                continue;
            if (c === 10 || c === 13 || c === 0x2028 || c === 0x2029)
                starts[starts.length] = i + 1;
        }
        return starts;
    }
    const functions = {FunctionDeclaration: 1, FunctionExpression: 1, ArrowFunctionExpression: 1};
    const forAwait = /^for\s*await\b/;
    function awaits(node, text) {
        if (node === null || typeof node !== 'object')
            return false;
        if (isArray(node)) {
            for (let i = 0; i < node.length; i++)
                if (awaits(node[i], text))
                    return true;
            return false;
        }
        if (apply(hasOwn, functions, [node.type]))
            return false;
        if (node.type === 'UnaryExpression' && node.operator === 'await')
            return true;
        if (node.type === 'ForOfStatement' && apply(test, forAwait, [text(node)]))
            return true;
        for (const key in node)
            if (key !== 'loc' && awaits(node[key], text))
                return true;
        return false;
    }
    function bound(pattern, names) {
        if (pattern === null)
            return;
        const type = pattern.type;
        if (type === 'Identifier') {
            names[names.length] = pattern.name;
        } else if (type === 'ObjectPattern') {
            for (let i = 0; i < pattern.properties.length; i++) {
                const property = pattern.properties[i];
                bound(property.type === 'Property' ? property.value : property, names);
            }
        } else if (type === 'ArrayPattern') {
            for (let i = 0; i < pattern.elements.length; i++)
                bound(pattern.elements[i], names);
        } else if (type === 'AssignmentExpression') {
            bound(pattern.left, names);
        } else if (type === 'SpreadExpression') {
            bound(pattern.expression, names);
        }
    }

    function rewrite(code) {
        let program;
        try {
            program = parse(code, {target: 'module'});
        } catch (e) {
            return null;
        }
        const starts = lineStarts(code);
        const offset = (position) => starts[position.line - 1] + position.column;
        const text = (node) => apply(slice, code, [offset(node.loc.start), offset(node.loc.end)]);
        const body = program.body;
        let needed = false;
        for (let i = 0; i < body.length; i++) {
            const type = body[i].type;
            if (type === 'ImportDeclaration' || type === 'ExportDeclaration')
                return null;
            needed = needed || awaits(body[i], text);
        }
        if (!needed)
            return null;

        const edits = []; // [offset, removed length, text, line, column] in order
        const insert = (position, inserted) => {
            edits[edits.length] = [offset(position), 0, inserted, position.line, position.column];
        };
        const hoisted = [], exported = [];
        for (let i = 0; i < body.length; i++) {
            const statement = body[i];
            if (statement.type === 'VariableDeclaration') {
                const names = [];
                const declarations = statement.declarations;
                for (let d = 0; d < declarations.length; d++)
                    bound(declarations[d].id, names);
                if (names.length)
                    hoisted[hoisted.length] =
                        (statement.kind === 'var' ? 'var ' : 'let ') + names.join(', ') + ';';
                // "let " becomes ";  (" over the same columns, its line ends kept.
                const from = offset(statement.loc.start);
                const to = offset(declarations[0].loc.start);
                let blank = ';';
                for (let c = from + 1; c < to - 1; c++) {
                    const unit = apply(charCode, code, [c]);
                    blank += unit === 10 || unit === 13 ? code[c] : ' ';
                }
                edits[edits.length] = [from, to - from, blank + '(', 0, 0];
                insert(declarations[declarations.length - 1].loc.end, ')');
            } else if (statement.type === 'FunctionDeclaration') {
                exported[exported.length] = `this.${statement.id.name} = ${statement.id.name};`;
            } else if (statement.type === 'ClassStatement') {
                hoisted[hoisted.length] = `let ${statement.id.name};`;
                insert(statement.loc.start, `${statement.id.name} = `);
                insert(statement.loc.end, ';');
            } else if (statement.type === 'ExpressionStatement' && i === body.length - 1) {
                insert(statement.expression.loc.start, 'return (');
                insert(statement.expression.loc.end, ')');
            }
        }
        let out = '', at = 0;
        const insertions = [];
        for (let i = 0; i < edits.length; i++) {
            const [from, removed, inserted, line, column] = edits[i];
            out += apply(slice, code, [at, from]) + inserted;
            at = from + removed;
            if (removed === 0)
                insertions[insertions.length] = [line, column, inserted.length];
        }
        out += apply(slice, code, [at]);
        return [hoisted.join(' ') + ' (async () => { ' + exported.join(' ') + '\n' + out + '\n})()',
                insertions];
    }
    function parses(code) {
        try {
            parse(code, {target: 'module'});
            return true;
        } catch (e) {
            return false;
        }
    }
    return {remember, rewrite, parses};
})
