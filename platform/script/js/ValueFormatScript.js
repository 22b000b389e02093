// Values shown as console.log shows them: util.inspect's defaults (depth 2, breaking at 80
// columns, up to 3 inner levels on a line, cycles as [Circular *n]) and util.format's
// %-directives. Called with the engine's natives; returns {inspect, format}.
(function (natives) {
    'use strict';
    const apply = Reflect.apply, getProto = Object.getPrototypeOf, keysOf = Object.keys;
    const getDesc = Object.getOwnPropertyDescriptor, symbolsOf = Object.getOwnPropertySymbols;
    const isArray = Array.isArray, isView = ArrayBuffer.isView;
    const hasOwn = Object.prototype.hasOwnProperty;
    const isEnumerable = Object.prototype.propertyIsEnumerable;
    const classOf = Object.prototype.toString, fnText = Function.prototype.toString;
    const symbolText = Symbol.prototype.toString, errorText = Error.prototype.toString;
    const regexpText = RegExp.prototype.toString, dateIso = Date.prototype.toISOString;
    const dateTime = Date.prototype.getTime, toStringTag = Symbol.toStringTag;
    const setSize = getDesc(Set.prototype, 'size').get, mapSize = getDesc(Map.prototype, 'size').get;
    const setValues = Set.prototype.values, mapEntries = Map.prototype.entries;
    const iteratorOf = Symbol.iterator, ObjectProto = Object.prototype, FunctionProto = Function.prototype;
    const keyword = /^[a-zA-Z_][a-zA-Z_0-9]*$/;
    const breakLength = 80, compact = 3, maxArrayLength = 100;
    const metaEscapes = {8: '\\b', 9: '\\t', 10: '\\n', 12: '\\f', 13: '\\r', 92: '\\\\'};

    function hex(code, width) {
        return code.toString(16).toUpperCase().padStart(width, '0');
    }
    function quote(text) {
        let mark = "'";
        if (text.includes("'")) {
            if (!text.includes('"'))
                mark = '"';
            else if (!text.includes('`') && !text.includes('${'))
                mark = '`';
        }
        let out = '';
        for (let i = 0; i < text.length; i++) {
            const code = text.charCodeAt(i);
            if (code === mark.charCodeAt(0))
                out += '\\' + mark;
            else if (metaEscapes[code] !== undefined)
                out += metaEscapes[code];
            else if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
                out += '\\x' + hex(code, 2);
            else if (code >= 0xd800 && code <= 0xdfff) {
                const next = text.charCodeAt(i + 1);
                if (code <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
                    out += text[i] + text[i + 1];
                    i++;
                } else {
                    out += '\\u' + code.toString(16);
                }
            } else
                out += text[i];
        }
        return mark + out + mark;
    }
    function formatNumber(n) {
        return Object.is(n, -0) ? '-0' : `${n}`;
    }
    function formatPrimitive(ctx, value) {
        switch (typeof value) {
        case 'string':
            if (value.length > 16 && value.length > breakLength - ctx.indentationLvl - 4)
                return value.split(/(?<=\n)/).map(quote).join(` +\n${' '.repeat(ctx.indentationLvl + 2)}`);
            return quote(value);
        case 'number': return formatNumber(value);
        case 'bigint': return `${value}n`;
        case 'symbol': return apply(symbolText, value, []);
        default: return `${value}`;
        }
    }
    function constructorName(value) {
        let object = value;
        while (object !== null && object !== undefined) {
            const desc = getDesc(object, 'constructor');
            if (desc !== undefined && typeof desc.value === 'function' && desc.value.name !== '')
                return desc.value.name;
            object = getProto(object);
        }
        return getProto(value) === null ? null : 'Object';
    }
    function prefixOf(constructor, tag, fallback, size = '') {
        if (constructor === null) {
            if (tag !== '' && fallback !== tag)
                return `[${fallback}${size}: null prototype] [${tag}] `;
            return `[${fallback}${size}: null prototype] `;
        }
        if (tag !== '' && constructor !== tag)
            return `${constructor}${size} [${tag}] `;
        return `${constructor}${size} `;
    }
    function internalClass(value) {
        return apply(classOf, value, []).slice(8, -1);
    }
    function stackFrames(stack) {
        const frames = [];
        for (const line of `${stack}`.split('\n')) {
            const match = /^(.*?)@(.*):(\d+):(\d+)$/.exec(line);
            // The engine's and the host's own glue is no place of the user's.
            if (!match || match[2] === '<kernel>' || match[2] === 'self-hosted' ||
                match[2] === '<host>')
                continue;
            const place = `${match[2]}:${match[3]}:${match[4]}`;
            const name = match[1].replace(/^async\*/, '');
            frames.push({file: match[2], line: Number(match[3]), column: Number(match[4]),
                         text: name === '' ? place : `${name} (${place})`});
        }
        return frames;
    }
    function formatError(ctx, error) {
        let text;
        try {
            text = apply(errorText, error, []);
        } catch (e) {
            text = 'Error';
        }
        const frames = stackFrames(error.stack);
        if (frames.length === 0)
            return `[${text}]`;
        const indent = ' '.repeat(ctx.indentationLvl);
        return text + frames.map((frame) => `\n${indent}    at ${frame.text}`).join('');
    }
    function functionBase(value, constructor) {
        const source = apply(fnText, value, []);
        if (source.startsWith('class') && source.endsWith('}')) {
            const name = (apply(hasOwn, value, ['name']) && value.name) || '(anonymous)';
            let base = `[class ${name}`;
            const parent = getProto(value);
            if (parent !== FunctionProto && parent !== null && parent.name)
                base += ` extends ${parent.name}`;
            return base + ']';
        }
        let type = 'Function';
        if (constructor === 'AsyncFunction' || constructor === 'GeneratorFunction' ||
            constructor === 'AsyncGeneratorFunction')
            type = constructor;
        let base = `[${type}`;
        if (constructor === null)
            base += ' (null prototype)';
        base += value.name === '' ? ' (anonymous)' : `: ${value.name}`;
        base += ']';
        if (constructor !== type && constructor !== null && constructor !== 'Function')
            base += ` ${constructor}`;
        return base;
    }
    function formatProperty(ctx, value, recurseTimes, key, inArray) {
        const desc = getDesc(value, key) || {value: value[key], enumerable: true};
        let text;
        if (desc.value !== undefined) {
            ctx.indentationLvl += 2;
            text = formatValue(ctx, desc.value, recurseTimes);
            ctx.indentationLvl -= 2;
        } else if (desc.get !== undefined) {
            text = desc.set !== undefined ? '[Getter/Setter]' : '[Getter]';
        } else if (desc.set !== undefined) {
            text = '[Setter]';
        } else {
            text = 'undefined';
        }
        if (inArray)
            return text;
        let name;
        if (typeof key === 'symbol')
            name = `[${apply(symbolText, key, [])}]`;
        else if (key === '__proto__')
            name = "['__proto__']";
        else if (desc.enumerable === false)
            name = `[${key}]`;
        else if (keyword.test(key))
            name = key;
        else
            name = quote(key);
        return `${name}: ${text}`;
    }
    function formatList(ctx, value, recurseTimes) {
        const length = Math.min(maxArrayLength, value.length), output = [];
        for (let i = 0; i < length; i++) {
            if (!apply(hasOwn, value, [i])) {
                let holes = 0;
                while (i < length && !apply(hasOwn, value, [i])) {
                    holes++;
                    i++;
                }
                output.push(`<${holes} empty item${holes > 1 ? 's' : ''}>`);
                i--;
                continue;
            }
            output.push(formatProperty(ctx, value, recurseTimes, i, true));
        }
        const remaining = value.length - length;
        if (remaining > 0)
            output.push(`... ${remaining} more item${remaining > 1 ? 's' : ''}`);
        return output;
    }
    function formatSet(ctx, value, recurseTimes) {
        const output = [];
        ctx.indentationLvl += 2;
        for (const item of apply(setValues, value, []))
            output.push(formatValue(ctx, item, recurseTimes));
        ctx.indentationLvl -= 2;
        return output;
    }
    function formatMap(ctx, value, recurseTimes) {
        const output = [];
        ctx.indentationLvl += 2;
        for (const [k, v] of apply(mapEntries, value, []))
            output.push(`${formatValue(ctx, k, recurseTimes)} => ${formatValue(ctx, v, recurseTimes)}`);
        ctx.indentationLvl -= 2;
        return output;
    }
    function formatPromise(ctx, value, recurseTimes) {
        const [state, result] = natives.promiseState(value);
        if (state === 'pending')
            return ['<pending>'];
        ctx.indentationLvl += 2;
        const text = formatValue(ctx, result, recurseTimes);
        ctx.indentationLvl -= 2;
        return [state === 'rejected' ? `<rejected> ${text}` : text];
    }
    function groupArrayElements(ctx, output, value) {
        let totalLength = 0, maxLength = 0, outputLength = output.length;
        if (value !== undefined && value.length > maxArrayLength && outputLength > maxArrayLength)
            outputLength--;
        const separatorSpace = 2, dataLen = new Array(outputLength);
        for (let i = 0; i < outputLength; i++) {
            const len = output[i].length;
            dataLen[i] = len;
            totalLength += len + separatorSpace;
            if (maxLength < len)
                maxLength = len;
        }
        const actualMax = maxLength + separatorSpace;
        if (actualMax * 3 + ctx.indentationLvl < breakLength &&
            (totalLength / actualMax > 5 || maxLength <= 6)) {
            const averageBias = Math.sqrt(actualMax - totalLength / output.length);
            const biasedMax = Math.max(actualMax - 3 - averageBias, 1);
            const columns = Math.min(Math.round(Math.sqrt(2.5 * biasedMax * outputLength) / biasedMax),
                                     Math.floor((breakLength - ctx.indentationLvl) / actualMax),
                                     compact * 4, 15);
            if (columns <= 1)
                return output;
            const grouped = [], maxLineLength = [];
            for (let i = 0; i < columns; i++) {
                let lineLength = 0;
                for (let j = i; j < output.length; j += columns)
                    if (dataLen[j] > lineLength)
                        lineLength = dataLen[j];
                maxLineLength.push(lineLength + separatorSpace);
            }
            let padStart = true;
            if (value !== undefined) {
                for (let i = 0; i < output.length; i++) {
                    if (typeof value[i] !== 'number' && typeof value[i] !== 'bigint') {
                        padStart = false;
                        break;
                    }
                }
            }
            for (let i = 0; i < outputLength; i += columns) {
                const max = Math.min(i + columns, outputLength);
                let line = '', j = i;
                for (; j < max - 1; j++) {
                    const cell = `${output[j]}, `;
                    line += padStart ? cell.padStart(maxLineLength[j - i]) : cell.padEnd(maxLineLength[j - i]);
                }
                line += padStart ? output[j].padStart(maxLineLength[j - i] - separatorSpace) : output[j];
                grouped.push(line);
            }
            if (outputLength < output.length)
                grouped.push(output[outputLength]);
            return grouped;
        }
        return output;
    }
    function isBelowBreakLength(ctx, output, start, base) {
        let totalLength = output.length + start;
        if (totalLength + output.length > breakLength)
            return false;
        for (const entry of output) {
            totalLength += entry.length;
            if (totalLength > breakLength)
                return false;
        }
        return base === '' || !base.includes('\n');
    }
    function reduceToSingleString(ctx, output, base, braces, inArray, recurseTimes, value) {
        const entries = output.length;
        if (inArray && entries > 6)
            output = groupArrayElements(ctx, output, value);
        if (ctx.currentDepth - recurseTimes < compact && entries === output.length) {
            const start = output.length + ctx.indentationLvl + braces[0].length + base.length + 10;
            if (isBelowBreakLength(ctx, output, start, base)) {
                const joined = output.join(', ');
                if (!joined.includes('\n'))
                    return `${base ? `${base} ` : ''}${braces[0]} ${joined} ${braces[1]}`;
            }
        }
        const indentation = `\n${' '.repeat(ctx.indentationLvl)}`;
        return `${base ? `${base} ` : ''}${braces[0]}${indentation}  ${output.join(`,${indentation}  `)}${indentation}${braces[1]}`;
    }
    function ownKeys(value, skipIndices) {
        let keys = keysOf(value);
        if (skipIndices)
            keys = keys.filter((key) => !/^(0|[1-9][0-9]*)$/.test(key));
        for (const symbol of symbolsOf(value))
            if (apply(isEnumerable, value, [symbol]))
                keys.push(symbol);
        return keys;
    }
    function formatRaw(ctx, value, recurseTimes) {
        const constructor = constructorName(value);
        let tag = value[toStringTag];
        if (typeof tag !== 'string' || tag === constructor)
            tag = '';
        const kind = internalClass(value);
        let keys, base = '', braces, formatter = () => [], inArray = false;
        if (isArray(value)) {
            keys = ownKeys(value, true);
            const prefix = constructor !== 'Array' || tag !== '' ?
                prefixOf(constructor, tag, 'Array', `(${value.length})`) : '';
            braces = [`${prefix}[`, ']'];
            if (value.length === 0 && keys.length === 0)
                return `${braces[0]}]`;
            inArray = true;
            formatter = formatList;
        } else if (isView(value) && kind !== 'DataView') {
            keys = ownKeys(value, true);
            braces = [`${prefixOf(constructor, tag, kind, `(${value.length})`)}[`, ']'];
            if (value.length === 0 && keys.length === 0)
                return `${braces[0]}]`;
            inArray = true;
            formatter = formatList;
        } else if (kind === 'Set' || kind === 'Map') {
            keys = ownKeys(value, false);
            const size = apply(kind === 'Set' ? setSize : mapSize, value, []);
            const prefix = prefixOf(constructor, tag, kind, `(${size})`);
            if (size === 0 && keys.length === 0)
                return `${prefix}{}`;
            braces = [`${prefix}{`, '}'];
            formatter = kind === 'Set' ? formatSet : formatMap;
        } else {
            keys = ownKeys(value, false);
            braces = ['{', '}'];
            if (typeof value === 'function') {
                base = functionBase(value, constructor);
                if (keys.length === 0)
                    return base;
            } else if (kind === 'RegExp') {
                base = apply(regexpText, value, []);
                const prefix = prefixOf(constructor, tag, 'RegExp');
                if (prefix !== 'RegExp ')
                    base = `${prefix}${base}`;
                if (keys.length === 0)
                    return base;
            } else if (kind === 'Date') {
                base = Number.isNaN(apply(dateTime, value, [])) ? 'Invalid Date' : apply(dateIso, value, []);
                const prefix = prefixOf(constructor, tag, 'Date');
                if (prefix !== 'Date ')
                    base = `${prefix}${base}`;
                if (keys.length === 0)
                    return base;
            } else if (kind === 'Error') {
                base = formatError(ctx, value);
                if (keys.length === 0)
                    return base;
            } else if (kind === 'Number' || kind === 'String' || kind === 'Boolean' ||
                       kind === 'Symbol' || kind === 'BigInt') {
                const primitive = value.valueOf();
                base = `[${kind}: ${formatPrimitive({indentationLvl: 0}, primitive)}]`;
                if (kind === 'String')
                    keys = keys.filter((key) => !/^(0|[1-9][0-9]*)$/.test(key));
                if (keys.length === 0)
                    return base;
            } else if (kind === 'Promise') {
                braces[0] = `${prefixOf(constructor, tag, 'Promise')}{`;
                formatter = formatPromise;
            } else if (kind === 'WeakMap' || kind === 'WeakSet') {
                return `${prefixOf(constructor, tag, kind)}{ <items unknown> }`;
            } else if (constructor === 'Object' && tag === '') {
                if (keys.length === 0)
                    return '{}';
            } else {
                braces[0] = `${prefixOf(constructor, tag, 'Object')}{`;
                if (keys.length === 0)
                    return `${braces[0]}}`;
            }
        }
        if (recurseTimes > ctx.depth)
            return constructor === null ? prefixOf(constructor, tag, 'Object').slice(0, -1) :
                `[${prefixOf(constructor, tag, 'Object').slice(0, -1)}]`;
        recurseTimes += 1;
        ctx.seen.push(value);
        ctx.currentDepth = recurseTimes;
        const output = formatter(ctx, value, recurseTimes);
        for (const key of keys)
            output.push(formatProperty(ctx, value, recurseTimes, key, false));
        const index = ctx.circular.get(value);
        if (index !== undefined)
            base = base === '' ? `<ref *${index}>` : `<ref *${index}> ${base}`;
        ctx.seen.pop();
        return reduceToSingleString(ctx, output, base, braces, inArray, recurseTimes, value);
    }
    function formatOptions(ctx, value, target, recurseTimes) {
        const copy = {};
        for (const name of natives.optionNames(target))
            copy[name] = natives.getOption(target, name);
        const text = formatValue(ctx, copy, recurseTimes);
        return `${natives.optionsName(target)} ${text}`;
    }
    function formatValue(ctx, value, recurseTimes) {
        if (typeof value !== 'object' && typeof value !== 'function')
            return formatPrimitive(ctx, value);
        if (value === null)
            return 'null';
        const options = natives.optionsTarget(value);
        if (options !== null)
            return formatOptions(ctx, value, options, recurseTimes);
        const target = natives.proxyTarget(value);
        if (target !== undefined) {
            if (target === null)
                return '<Revoked Proxy>';
            return formatValue(ctx, target, recurseTimes);
        }
        if (ctx.seen.includes(value)) {
            let index = ctx.circular.get(value);
            if (index === undefined) {
                index = ctx.circular.size + 1;
                ctx.circular.set(value, index);
            }
            return `[Circular *${index}]`;
        }
        return formatRaw(ctx, value, recurseTimes);
    }
    function inspect(value, depth = 2) {
        const ctx = {seen: [], circular: new Map(), indentationLvl: 0, currentDepth: 0, depth};
        return formatValue(ctx, value, 0);
    }
    function hasBuiltInToString(value) {
        let object = value;
        while (object !== null) {
            const desc = getDesc(object, 'toString');
            if (desc !== undefined)
                return object === ObjectProto || object === Error.prototype ||
                    object === Array.prototype || object === Date.prototype ||
                    object === RegExp.prototype || object === FunctionProto;
            object = getProto(object);
        }
        return true;
    }
    function format(args) {
        const first = args[0];
        let a = 0, text = '', join = '';
        if (typeof first === 'string') {
            if (args.length === 1)
                return first;
            let lastPos = 0, piece;
            for (let i = 0; i < first.length - 1; i++) {
                if (first.charCodeAt(i) !== 37)
                    continue;
                const next = first[++i];
                if (a + 1 !== args.length) {
                    switch (next) {
                    case 's': {
                        const arg = args[++a];
                        if (typeof arg === 'number')
                            piece = formatNumber(arg);
                        else if (typeof arg === 'bigint')
                            piece = `${arg}n`;
                        else if (typeof arg !== 'object' || arg === null || !hasBuiltInToString(arg))
                            piece = String(arg);
                        else
                            piece = inspect(arg, 0);
                        break;
                    }
                    case 'j':
                        try {
                            piece = JSON.stringify(args[++a]);
                        } catch (e) {
                            piece = '[Circular]';
                        }
                        break;
                    case 'd': {
                        const arg = args[++a];
                        piece = typeof arg === 'bigint' ? `${arg}n` :
                            typeof arg === 'symbol' ? 'NaN' : formatNumber(Number(arg));
                        break;
                    }
                    case 'i': {
                        const arg = args[++a];
                        piece = typeof arg === 'bigint' ? `${arg}n` :
                            typeof arg === 'symbol' ? 'NaN' : formatNumber(parseInt(arg));
                        break;
                    }
                    case 'f': {
                        const arg = args[++a];
                        piece = typeof arg === 'symbol' ? 'NaN' : formatNumber(parseFloat(arg));
                        break;
                    }
                    case 'O':
                        piece = inspect(args[++a]);
                        break;
                    case 'o':
                        piece = inspect(args[++a], 4);
                        break;
                    case 'c':
                        a++;
                        piece = '';
                        break;
                    case '%':
                        text += first.slice(lastPos, i);
                        lastPos = i + 1;
                        continue;
                    default:
                        continue;
                    }
                    if (lastPos !== i - 1)
                        text += first.slice(lastPos, i - 1);
                    text += piece;
                    lastPos = i + 1;
                } else if (next === '%') {
                    text += first.slice(lastPos, i);
                    lastPos = i + 1;
                }
            }
            if (lastPos !== 0) {
                a++;
                join = ' ';
                if (lastPos < first.length)
                    text += first.slice(lastPos);
            }
        }
        for (; a < args.length; a++) {
            const value = args[a];
            text += join + (typeof value !== 'string' ? inspect(value) : value);
            join = ' ';
        }
        return text;
    }
    return {inspect, format, stackFrames};
})
