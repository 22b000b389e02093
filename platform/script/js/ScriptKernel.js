// Script-side glue, evaluated once per engine. It is called with the engine's natives and the
// inspect helpers and returns the helpers the engine keeps. Values are copied into plain data
// here, in script, so that getters and proxies of user objects run before native code sees
// them.
(function (natives, show) {
    'use strict';
    // Builtins as they were at start, so that scripts replacing them cannot confuse the glue.
    const isArray = Array.isArray, hasOwn = Object.prototype.hasOwnProperty;
    const getProto = Object.getPrototypeOf, ObjectProto = Object.prototype;
    const defineProperty = Object.defineProperty, apply = Reflect.apply, reflectGet = Reflect.get;
    const toText = String, ProxyType = Proxy, RangeErrorType = RangeError, ErrorType = Error;
    const { inspect, format, stackFrames } = show;
    // The arrays of one call hold natives.mostElements elements at most, all together; a
    // longer one is refused before anything is copied (a sparse one's length can be 2**32 - 1).
    const mostElements = natives.mostElements;
    let elementsLeft = 0;
    // `name` is the command's or function's name, or the target of an options object; `which`
    // the argument's position from 1 or its name.
    function tooLong(name, which, length) {
        const what = typeof name !== 'string'
            ? natives.optionsName(name) + ": option '" + which + "'"
            : name + ': argument ' + (typeof which === 'number' ? which : "'" + which + "'");
        return new ErrorType(what + ' is an array of ' + length + ' elements: the arrays of a ' +
                             'call hold ' + mostElements + ' at most, all together');
    }
    function plain(v, depth, name, which) {
        if (v === null || typeof v !== 'object' || !isArray(v))
            return v;
        if (depth > 16)
            throw new RangeErrorType('arrays nested too deeply');
        const n = v.length;
        if (!(n <= elementsLeft))
            throw tooLong(name, which, n);
        elementsLeft -= n;
        const copy = [];
        for (let i = 0; i < n; i++)
            copy[i] = plain(v[i], depth + 1, name, which);
        return copy;
    }
    // Copies the values of one call; a call made by a getter on the way has a count of its own.
    function plainArguments(args, n, name, positional, last, pairs) {
        const outer = elementsLeft;
        elementsLeft = mostElements;
        try {
            for (let i = 0; i < n; i++)
                positional[i] = plain(args[i], 0, name, i + 1);
            if (pairs !== null)
                for (const key in last)
                    if (apply(hasOwn, last, [key]))
                        pairs[pairs.length] = [key, plain(last[key], 0, name, key)];
        } finally {
            elementsLeft = outer;
        }
    }
    // Named arguments come in a plain object or an options object; a Date, a RegExp or an
    // instance of a class is a value of its own.
    function isNamedObject(v) {
        if (v === null || typeof v !== 'object' || isArray(v))
            return false;
        if (natives.optionsTarget(v) !== null)
            return true;
        const proto = getProto(v);
        return proto === ObjectProto || proto === null;
    }
    function named(f, name) {
        defineProperty(f, 'name', {value: name});
        return f;
    }
    function makeCommand(index, name) {
        return named(function (...args) {
            let n = args.length, options = null, pairs = null, last = null;
            if (n > 0 && isNamedObject(args[n - 1])) {
                last = args[n - 1];
                options = natives.optionsTarget(last);
                if (options === null)
                    pairs = [];
                n--;
            }
            const positional = [];
            plainArguments(args, n, name, positional, last, pairs);
            return natives.call(index, name, positional, pairs, options);
        }, name);
    }
    const optionsHandler = {
        get(t, key) {
            if (typeof key === 'string' && natives.hasOption(t, key))
                return natives.getOption(t, key);
            return reflectGet(t, key);
        },
        set(t, key, value) {
            const outer = elementsLeft;
            elementsLeft = mostElements;
            try {
                value = plain(value, 0, t, toText(key));
            } finally {
                elementsLeft = outer;
            }
            natives.setOption(t, toText(key), value);
            return true;
        },
        has(t, key) {
            return (typeof key === 'string' && natives.hasOption(t, key)) || key in t;
        }
    };
    // The options objects of one command: its option names asked for once, for all of them.
    function optionsMaker(index, command) {
        let names = null;
        return function () {
            const target = natives.newOptions(index, command);
            if (names === null)
                names = natives.optionNames(target);
            // The names sit on the target so that enumeration lists them; values come from get.
            for (let i = 0; i < names.length; i++)
                target[names[i]] = null;
            return new ProxyType(target, optionsHandler);
        };
    }
    function where(frames) {
        return frames.length ? [frames[0].file, frames[0].line, frames[0].column] : ['', 0, 0];
    }
    // [text, file, line, column, frames, class and message] of a thrown value; `stack` is
    // where it was thrown.
    function describeError(e, stack) {
        try {
            let text = toText(e), frames = stackFrames(stack), full = text;
            let place = where(frames);
            if (e instanceof ErrorType) {
                text = e.name === 'Error' ? toText(e.message) : e.name + ': ' + e.message;
                full = toText(e.message) === '' ? toText(e.name) : e.name + ': ' + e.message;
                const own = stackFrames(e.stack);
                if (own.length) {
                    frames = own;
                    place = where(own);
                } else if (e.fileName !== undefined && e.fileName !== '<kernel>') {
                    // A syntax error: no frames, a column counted from 0.
                    place = [toText(e.fileName), Number(e.lineNumber), Number(e.columnNumber) + 1];
                    frames = [];
                }
            }
            return [text, place[0], place[1], place[2], frames.map((f) => f.text), full];
        } catch (x) {
            return ['unprintable error', '', 0, 0, [], 'unprintable error'];
        }
    }
    function print(...args) {
        let text = '';
        for (let i = 0; i < args.length; i++)
            text += (i ? ' ' : '') + toText(args[i]);
        natives.print(text);
    }
    const console = {
        log: named(function log(...args) { natives.print(format(args)); }, 'log'),
        info: named(function (...args) { natives.print(format(args)); }, 'info'),
        warn: named(function (...args) { natives.print(format(args)); }, 'warn'),
        error: named(function (...args) { natives.print(format(args)); }, 'error'),
        debug: named(function (...args) { natives.print(format(args)); }, 'debug'),
    };
    return {
        bind(index, commands, constructors) {
            const module = {};
            for (const name of commands)
                module[name] = makeCommand(index, name);
            for (const [name, target] of constructors)
                module[name] = named(optionsMaker(index, target), name);
            module.help = function help(name) {
                natives.help(index, name === undefined ? null : toText(name));
            };
            return module;
        },
        hostFunction(id, name) {
            return named(function (...args) {
                const copy = [];
                plainArguments(args, args.length, name, copy, null, null);
                return natives.host(id, copy);
            }, name);
        },
        describeError,
        print,
        console,
        show: (value) => inspect(value)
    };
})
