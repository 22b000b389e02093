#pragma once

namespace dorv::script {

// Script-side glue, evaluated once per engine. It is called with the engine's natives and
// returns the helpers the engine keeps. Values are copied into plain data here, in script,
// so that getters and proxies of user objects run before native code sees them.
inline constexpr const char* kScriptKernel = R"JS(
(function (natives) {
    // Builtins as they were at start, so that scripts replacing them cannot confuse the glue.
    var isArray = Array.isArray, hasOwn = Object.prototype.hasOwnProperty;
    var toText = String, ProxyType = Proxy, RangeErrorType = RangeError;
    function plain(v, depth) {
        if (v === null || typeof v !== 'object' || !isArray(v))
            return v;
        if (depth > 16)
            throw new RangeErrorType('arrays nested too deeply');
        var copy = [];
        for (var i = 0; i < v.length; i++)
            copy[i] = plain(v[i], depth + 1);
        return copy;
    }
    function isNamedObject(v) {
        return v !== null && typeof v === 'object' && !isArray(v);
    }
    function makeCommand(index, name) {
        return function () {
            var n = arguments.length, positional = [], named = null, options = -1;
            if (n > 0 && isNamedObject(arguments[n - 1])) {
                var last = arguments[n - 1];
                options = natives.optionsId(last);
                if (options < 0) {
                    named = [];
                    for (var key in last)
                        if (hasOwn.call(last, key))
                            named[named.length] = [key, plain(last[key], 0)];
                }
                n--;
            }
            for (var i = 0; i < n; i++)
                positional[i] = plain(arguments[i], 0);
            return natives.call(index, name, positional, named, options);
        };
    }
    return {
        bind: function (index, commands, constructors) {
            var module = {};
            for (var i = 0; i < commands.length; i++)
                module[commands[i]] = makeCommand(index, commands[i]);
            for (var j = 0; j < constructors.length; j++)
                module[constructors[j][0]] = (function (target) {
                    return function () { return natives.newOptions(index, target); };
                })(constructors[j][1]);
            module.help = function (name) {
                natives.help(index, name === undefined ? null : toText(name));
            };
            return module;
        },
        makeOptions: function (id, target) {
            // The names sit on the target so that enumeration lists them; values come from get.
            var names = natives.optionNames(id);
            for (var i = 0; i < names.length; i++)
                target[names[i]] = null;
            return new ProxyType(target, {
                get: function (t, key) {
                    if (typeof key === 'string' && natives.hasOption(id, key))
                        return natives.getOption(id, key);
                    return t[key];
                },
                set: function (t, key, value) {
                    natives.setOption(id, toText(key), plain(value, 0));
                    return true;
                },
                has: function (t, key) {
                    return (typeof key === 'string' && natives.hasOption(id, key)) || key in t;
                }
            });
        },
        hostFunction: function (id) {
            return function () {
                var args = [];
                for (var i = 0; i < arguments.length; i++)
                    args[i] = plain(arguments[i], 0);
                return natives.host(id, args);
            };
        },
        describeError: function (e) {
            try {
                var text = toText(e), file = '', line = 0;
                if (e instanceof Error) {
                    text = e.name === 'Error' ? toText(e.message) : e.name + ': ' + e.message;
                    if (e.fileName !== undefined && !/\.(c|cpp)$/.test(toText(e.fileName))) {
                        file = toText(e.fileName);
                        line = Number(e.lineNumber);
                    }
                    var frames = typeof e.stack === 'string' ? e.stack.split('\n') : [];
                    for (var i = 0; i < frames.length; i++) {
                        var m = /\(([^()]*):(\d+)\)/.exec(frames[i]);
                        if (m && m[1] !== '<kernel>' && !/\.(c|cpp)$/.test(m[1])) {
                            file = m[1];
                            line = Number(m[2]);
                            break;
                        }
                    }
                }
                return [text, file, line];
            } catch (x) {
                return ['unprintable error', '', 0];
            }
        },
        print: function () {
            var parts = [];
            var text = '';
            for (var i = 0; i < arguments.length; i++)
                text += (i ? ' ' : '') + toText(arguments[i]);
            natives.print(text);
        }
    };
})
)JS";

} // namespace dorv::script
