#include "platform/script/EngineImpl.h"

#include <js/Array.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Promise.h>
#include <js/SourceText.h>

#include <algorithm>
#include <cctype>

#include "platform/framework/TextCodec.h"
#include "platform/script/js/PromptEntryScript.js.h"

namespace dorv::script {

namespace {

// Text put into an entry's line, at a column of the entry's own text (from 0).
struct Insertion {
    long line = 0;
    long column = 0;
    long length = 0;
};

// How places in an entry rewritten for await map back to the entry as typed.
class EntryPlaces {
public:
    EntryPlaces(std::string name, long firstLine, long lines, std::vector<Insertion> insertions)
        : m_name(std::move(name)), m_firstLine(firstLine), m_lines(lines),
          m_insertions(std::move(insertions)) {}

    // Line and column (from 1) of the rewritten code, as the entry has them.
    void Map(long& line, long& column) const {
        if (line < m_firstLine) { // the head line, with the declarations moved there
            line = m_firstLine;
            column = 1;
            return;
        }
        if (line >= m_firstLine + m_lines)
            return;
        long at = column - 1, shift = 0;
        for (const Insertion& insertion : m_insertions) {
            if (insertion.line != line - m_firstLine + 1)
                continue;
            const long start = insertion.column + shift;
            if (at < start)
                break;
            if (at < start + insertion.length) {
                at = start; // inside inserted text: where it was put
                break;
            }
            shift += insertion.length;
        }
        column = std::max(at - shift, 0L) + 1;
    }

    // Every "name:line:column" of the entry in text, mapped.
    void MapText(std::string& text) const {
        const std::string marker = m_name + ":";
        for (std::size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + 1)) {
            const std::size_t lineStart = at + marker.size();
            std::size_t lineEnd = lineStart;
            while (lineEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[lineEnd])))
                ++lineEnd;
            if (lineEnd == lineStart || lineEnd >= text.size() || text[lineEnd] != ':')
                continue;
            std::size_t columnEnd = lineEnd + 1;
            while (columnEnd < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[columnEnd])))
                ++columnEnd;
            if (columnEnd == lineEnd + 1 || columnEnd - lineStart > 30)
                continue;
            long line = std::stol(text.substr(lineStart, lineEnd - lineStart));
            long column = std::stol(text.substr(lineEnd + 1, columnEnd - lineEnd - 1));
            Map(line, column);
            const std::string place = std::to_string(line) + ":" + std::to_string(column);
            text.replace(lineStart, columnEnd - lineStart, place);
        }
    }

    void MapResult(ScriptResult& result) const {
        if (result.file == m_name)
            Map(result.line, result.column);
        MapText(result.message);
        // The frames of the head and tail lines are the rewriting's, not the entry's.
        std::erase_if(result.frames, [this](const std::string& frame) {
            const std::string marker = m_name + ":";
            const std::size_t at = frame.rfind(marker);
            if (at == std::string::npos)
                return false;
            const long line = std::atol(frame.c_str() + at + marker.size());
            return line < m_firstLine || line >= m_firstLine + m_lines;
        });
        for (std::string& frame : result.frames)
            MapText(frame);
    }

private:
    std::string m_name;
    long m_firstLine;
    long m_lines;
    std::vector<Insertion> m_insertions;
};

long CountLines(const std::string& code) {
    long lines = 1;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (code[i] == '\n' || (code[i] == '\r' && (i + 1 == code.size() || code[i + 1] != '\n')))
            ++lines;
    return lines;
}

bool EvaluateAt(JSContext* cx, const std::string& source, const std::string& name, long line,
                JS::MutableHandleValue result) {
    JS::CompileOptions options(cx);
    options.setFileAndLine(name.c_str(), static_cast<unsigned>(std::max(line, 0L)));
    JS::SourceText<mozilla::Utf8Unit> text;
    return text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed) &&
           JS::Evaluate(cx, options, text, result);
}

// The insertions of rewrite()'s answer.
std::vector<Insertion> InsertionsOf(JSContext* cx, JS::HandleObject list) {
    std::vector<Insertion> insertions;
    uint32_t count = 0;
    if (!JS::GetArrayLength(cx, list, &count))
        return insertions;
    JS::RootedValue item(cx), part(cx);
    for (uint32_t i = 0; i < count; ++i) {
        if (!JS_GetElement(cx, list, i, &item) || !item.isObject())
            continue;
        JS::RootedObject triple(cx, &item.toObject());
        long values[3] = {0, 0, 0};
        for (uint32_t k = 0; k < 3; ++k)
            if (JS_GetElement(cx, triple, k, &part) && part.isNumber())
                values[k] = static_cast<long>(part.toNumber());
        insertions.push_back({values[0], values[1], values[2]});
    }
    return insertions;
}

} // namespace

bool ScriptEngine::Impl::TakeParser() {
    // Reflect.parse is the engine's extension, not the language's: the prompt keeps it, and
    // scripts do not see it.
    JS::RootedValue reflect(cx), parse(cx);
    if (!JS_InitReflectParse(cx, *global) || !JS_GetProperty(cx, *global, "Reflect", &reflect) ||
        !reflect.isObject())
        return false;
    JS::RootedObject holder(cx, &reflect.toObject());
    if (!JS_GetProperty(cx, holder, "parse", &parse) || !parse.isObject() ||
        !JS_DeleteProperty(cx, holder, "parse"))
        return false;
    parser = std::make_unique<JS::PersistentRootedObject>(cx, &parse.toObject());
    return true;
}

JSObject* ScriptEngine::Impl::PromptHelpers() {
    if (promptHelpers || !parser)
        return promptHelpers ? promptHelpers->get() : nullptr;
    const OwnCode own(*this);
    JS::RootedValue factory(cx), made(cx), parse(cx, JS::ObjectValue(**parser));
    JS::CompileOptions options(cx);
    options.setFileAndLine("<kernel>", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    const std::string_view source = kPromptEntryScript;
    if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(cx, options, text, &factory) ||
        !JS_CallFunctionValue(cx, nullptr, factory, JS::HandleValueArray(parse), &made) ||
        !made.isObject()) {
        JS_ClearPendingException(cx);
        parser.reset(); // the prompt goes on without its helpers
        return nullptr;
    }
    promptHelpers = std::make_unique<JS::PersistentRootedObject>(cx, &made.toObject());
    return promptHelpers->get();
}

bool ScriptEngine::Impl::EntryIsComplete(const std::string& code, bool asScript) {
    if (code.find("await") == std::string::npos || !PromptHelpers())
        return asScript;
    bool parses = false;
    {
        const OwnCode own(*this);
        JS::RootedValue function(cx), answer(cx), codeValue(cx);
        JS::RootedString codeText(
            cx, JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(code.data(), code.size())));
        if (codeText)
            codeValue.setString(codeText);
        parses = codeText && JS_GetProperty(cx, *promptHelpers, "parses", &function) &&
                 JS_CallFunctionValue(cx, *promptHelpers, function, JS::HandleValueArray(codeValue),
                                      &answer) &&
                 answer.isTrue();
        JS_ClearPendingException(cx);
    }
    if (parses)
        return true;
    // In the body of an async function left open, an error before the end is the entry's own
    // (it is whole, and runs to show it); else the entry goes on.
    const std::string opened = "(async () => {\n" + code;
    return JS_Utf8BufferIsCompilableUnit(cx, *global, opened.data(), opened.size());
}

ScriptResult ScriptEngine::Impl::EvaluateEntry(const std::string& code, const std::string& name,
                                               long firstLine) {
    // An entry with `await` outside functions runs rewritten (js/PromptEntryScript.js).
    std::string source = code;
    std::unique_ptr<EntryPlaces> places;
    if (code.find("await") != std::string::npos && PromptHelpers()) {
        const OwnCode own(*this);
        JS::RootedValue function(cx), answer(cx), part(cx);
        JS::RootedString codeText(
            cx, JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(code.data(), code.size())));
        JS::RootedValue codeValue(cx);
        if (codeText)
            codeValue.setString(codeText);
        if (codeText && JS_GetProperty(cx, *promptHelpers, "rewrite", &function) &&
            JS_CallFunctionValue(cx, *promptHelpers, function, JS::HandleValueArray(codeValue),
                                 &answer) &&
            answer.isObject()) {
            JS::RootedObject pair(cx, &answer.toObject());
            JS::RootedObject list(cx);
            if (JS_GetElement(cx, pair, 0, &part) && part.isString()) {
                source = ToText(part);
                if (JS_GetElement(cx, pair, 1, &part) && part.isObject()) {
                    list = &part.toObject();
                    places = std::make_unique<EntryPlaces>(name, firstLine, CountLines(code),
                                                           InsertionsOf(cx, list));
                }
            }
        }
        JS_ClearPendingException(cx);
        if (!places)
            source = code;
    }

    JS::RootedValue value(cx);
    const long line = places ? firstLine - 1 : firstLine;
    ScriptResult result = Guard([&] { return EvaluateAt(cx, source, name, line, &value); }, &value);
    if (places && result.ok) {
        // The async function's promise: the jobs have run, so it settled unless nothing is
        // left that could settle it.
        JS::RootedObject promise(cx, value.isObject() ? &value.toObject() : nullptr);
        if (!promise || !JS::IsPromiseObject(promise)) {
            value.setUndefined();
        } else if (JS::GetPromiseState(promise) == JS::PromiseState::Fulfilled) {
            value.set(JS::GetPromiseResult(promise));
        } else if (JS::GetPromiseState(promise) == JS::PromiseState::Rejected) {
            JS::RootedValue error(cx, JS::GetPromiseResult(promise));
            JS::RootedObject stack(cx, JS::GetPromiseResolutionSite(promise));
            result = Describe(error, stack);
        } else {
            const std::string text = "the entry awaits a promise that never settled";
            result = ScriptResult::Failed(name + ":" + std::to_string(firstLine) + ":1: " + text);
            result.error = text;
            result.file = name;
            result.line = firstLine;
            result.column = 1;
        }
    }
    if (places && !result.ok)
        places->MapResult(result);
    if (!result.ok)
        return result;
    result.value = Show(value);
    if (PromptHelpers()) {
        const OwnCode own(*this);
        JS::RootedValue function(cx), ignored(cx);
        if (!JS_GetProperty(cx, *promptHelpers, "remember", &function) ||
            !JS_CallFunctionValue(cx, *promptHelpers, function, JS::HandleValueArray(value),
                                  &ignored))
            JS_ClearPendingException(cx);
    }
    return result;
}

} // namespace dorv::script
