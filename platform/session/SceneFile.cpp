/*
 * Writes a scene as one text of length-prefixed sections and reads it back, checking values as it
 * goes. The writer puts the JSON session first, then picture, root and library, then one base64
 * section for each attached file. The reader takes them in that same order, because the file list
 * inside the session tells which file sections follow. Keys must match by name on both sides,
 * since the reader refuses a missing one. Inside the reader problems are thrown as Error, and
 * ParseSceneFile turns them into its result.
 */
#include "platform/session/SceneFile.h"

#include "platform/framework/TextCodec.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace dorv::session {

using nlohmann::json;

namespace {

constexpr const char* kMagic = "dorv-scene";
// Counted over the whole session text, so it also bounds how deep the values inside a recorded
// call may nest.
constexpr int kMaxJsonDepth = 64;

// Note texts, fonts and output lines are wide strings in the scene but UTF-8 in the JSON; Wide is
// the way back when reading.
std::string Utf8(const std::wstring& text) {
    return framework::Utf16ToUtf8(text);
}

std::wstring Wide(const std::string& text) {
    return framework::Utf8ToUtf16(text);
}

json Names(const std::vector<std::string>& names) {
    // Starts as an array rather than a default json value, which is null: an empty list must be
    // written as [], because the reader refuses null here.
    json list = json::array();
    for (const std::string& name : names)
        list.push_back(name);
    return list;
}

json Colour(const std::array<std::uint8_t, 4>& c) {
    return json::array({c[0], c[1], c[2], c[3]});
}

json Point(const std::array<float, 3>& p) {
    return json::array({p[0], p[1], p[2]});
}

// ReadModel looks up each of these keys by name, so a key added, dropped or renamed here has to
// change there too.
json ModelJson(const SavedScene& scene) {
    json files = json::array();
    for (const SavedModel& model : scene.models)
        files.push_back({{"path", model.path},
                         {"up", model.up},
                         {"number", model.number},
                         {"load", model.load},
                         {"segment", Names(model.segment)},
                         {"size", model.size},
                         {"digest", model.digest},
                         {"creaseAngle", model.creaseAngle},
                         {"pointSize", model.pointSize}});
    json entities = json::array();
    for (const SavedEntity& entity : scene.entities)
        entities.push_back({{"name", entity.name},
                            {"renderId", entity.renderId},
                            {"segment", Names(entity.segment)}});
    // The key is written even when there are no bounds, with null as its value: the reader demands
    // the key but accepts null for it. The home camera below works the same way.
    json bounds = nullptr;
    if (scene.bounds)
        bounds = *scene.bounds;
    json home = nullptr;
    // The inner braces become JSON arrays, not objects, because their elements are plain numbers
    // and not pairs that begin with a string.
    if (const auto& c = scene.home)
        home = {{"projection", c->projection},
                {"position", {c->position.x, c->position.y, c->position.z}},
                {"target", {c->target.x, c->target.y, c->target.z}},
                {"up", {c->up.x, c->up.y, c->up.z}},
                {"field", {c->fieldWidth, c->fieldHeight}}};
    return {{"nextModel", scene.nextModel},
            {"loads", scene.loads},
            {"bounds", bounds},
            {"home", home},
            {"edges", scene.edges},
            {"files", files},
            {"entities", entities}};
}

// Notes are identified by name, and ReadNotes refuses a second one of the same name, so the names
// in the scene have to differ.
json NotesJson(const SavedScene& scene) {
    json items = json::array();
    for (const SavedNote& note : scene.notes)
        items.push_back({{"name", Utf8(note.name)},
                         {"shown", note.shown},
                         {"text", Utf8(note.text)},
                         {"position", Point(note.position)},
                         {"textDirection", note.textDirection},
                         {"upDirection", note.upDirection},
                         {"framed", note.framed},
                         {"pointerLine", note.pointerLine},
                         {"pointTo", Point(note.pointTo)},
                         {"font", Utf8(note.font)},
                         {"textColor", Colour(note.textColor)},
                         {"frameColor", Colour(note.frameColor)}});
    return {{"shown", scene.notesShown}, {"items", items}};
}

json SessionJson(const SavedScene& scene) {
    json style = json::array();
    for (const CallRecord& call : scene.style)
        style.push_back(CallToJson(call));
    json objects = json::array();
    for (const SavedObject& object : scene.objects) {
        json calls = json::array();
        for (const CallRecord& call : object.calls)
            calls.push_back(CallToJson(call));
        json lines = json::array();
        // Only the text of a line is stored; no message type goes with it.
        for (const std::wstring& line : object.lines)
            lines.push_back(Utf8(line));
        objects.push_back({{"name", object.name},
                           {"calls", calls},
                           {"listens", object.listens},
                           {"lines", lines}});
    }
    // Lists just the number and path of each attached file, as the bytes go into sections of their
    // own. The order of this list is the order in which the reader expects those sections.
    json files = json::array();
    for (const SavedFile& file : scene.files)
        files.push_back({{"id", file.id}, {"path", file.path}});
    return {{"view", {{"width", scene.width}, {"height", scene.height}}},
            {"model", ModelJson(scene)},
            {"notes", NotesJson(scene)},
            {"style", style},
            {"objects", objects},
            {"viewObjects", Names(scene.viewObjects)},
            {"files", files}};
}

// The length counts the content's bytes without the newline added after it. Content "ab\nc" under
// the header root gives "section root 4", then the four bytes, then a newline. Since the reader
// goes by the length, content may itself hold newlines, lines that begin with '#' or lines that
// look like a section header.
void Section(std::string& out, const std::string& header, const std::string& content) {
    out += "section " + header + " " + std::to_string(content.size()) + "\n";
    out += content;
    out += "\n";
}

} // namespace

std::string WriteSceneFile(const SavedScene& scene) {
    std::string out = std::string(kMagic) + " " + std::to_string(kSceneFormatVersion) + "\n";
    out += "# A scene of plugin-host: its view, model, textures, notes, overlays and pictures.\n";
    // The handler puts U+FFFD in place of bytes that are not valid UTF-8, where the default one
    // would throw. Non-ASCII characters are written as they are, not as escapes.
    Section(out, "session", SessionJson(scene).dump(1, ' ', false, json::error_handler_t::replace));
    Section(out, "picture", scene.picture);
    Section(out, "root", scene.root);
    Section(out, "library", scene.library);
    // These headers carry the file's number as an extra word, so they have four words where the
    // others have three.
    for (const SavedFile& file : scene.files)
        Section(out, "file " + std::to_string(file.id), Base64(file.bytes));
    // The closing word lets the reader tell a complete file from one that was cut off between two
    // sections.
    return out + "end\n";
}

namespace {

// Reads the JSON part, naming where a value is wrong: "notes.items[2].textColor".
class JsonReader {
public:
    // Being noreturn, it lets the checks below use the value straight after a failed test without
    // a return of their own.
    [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
        throw Error(where + ": " + what);
    }

    // Returns a reference into the parsed document, valid only as long as that document lives.
    // Keys that nobody asks for are ignored.
    static const json& Field(const json& object, const std::string& where, const char* name) {
        if (!object.is_object())
            Fail(where, "expected an object");
        // Uses find because operator[] on a const object must not be given a key that is missing.
        const auto it = object.find(name);
        if (it == object.end())
            Fail(where, std::string("'") + name + "' is missing");
        return *it;
    }
    // The limit on the count is tested before the caller starts to loop over the items and build
    // its own copies.
    static const json& Array(const json& object, const std::string& where, const char* name,
                             std::size_t most) {
        const json& value = Field(object, where, name);
        if (!value.is_array())
            Fail(where + "." + name, "expected a list");
        if (value.size() > most)
            Fail(where + "." + name, "more than " + std::to_string(most) + " items");
        return value;
    }
    static std::string Text(const json& value, const std::string& where) {
        if (!value.is_string())
            Fail(where, "expected a string");
        return value.get<std::string>();
    }
    static bool Bool(const json& value, const std::string& where) {
        if (!value.is_boolean())
            Fail(where, "expected true or false");
        return value.get<bool>();
    }
    static double Number(const json& value, const std::string& where) {
        if (!value.is_number())
            Fail(where, "expected a number");
        return value.get<double>();
    }
    static long long Integer(const json& value, const std::string& where, long long low,
                             long long high) {
        // Works on the value as a double, so 3.0 is accepted as 3 while 3.5 differs from its floor
        // and fails.
        const double number = Number(value, where);
        if (number != std::floor(number) || number < double(low) || number > double(high))
            Fail(where, "expected a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high));
        return static_cast<long long>(number);
    }
    static std::uint64_t Unsigned(const json& value, const std::string& where) {
        // A plain non-negative integer is taken directly to keep all 64 bits. Through a double,
        // 9007199254740993 would come back as 9007199254740992. The path below serves numbers
        // written in another form, such as 5.0, and refuses negative ones.
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>();
        return static_cast<std::uint64_t>(
            Integer(value, where, 0, std::numeric_limits<std::int64_t>::max()));
    }
    static float Float(const json& value, const std::string& where) {
        const double number = Number(value, where);
        // The range is tested before the cast, because converting a double beyond the float range,
        // such as 1e39, is undefined.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
            Fail(where, "expected a finite number");
        return static_cast<float>(number);
    }
    static std::array<float, 3> Point(const json& value, const std::string& where) {
        if (!value.is_array() || value.size() != 3)
            Fail(where, "expected three numbers");
        return {Float(value[0], where), Float(value[1], where), Float(value[2], where)};
    }
    static std::array<std::uint8_t, 4> Colour(const json& value, const std::string& where) {
        if (!value.is_array() || value.size() != 4)
            Fail(where, "expected four numbers from 0 to 255");
        std::array<std::uint8_t, 4> colour{};
        // Limiting each part to 0 to 255 first means the narrowing cannot wrap: 256 is refused
        // instead of turning into 0.
        for (std::size_t i = 0; i < 4; ++i)
            colour[i] = static_cast<std::uint8_t>(Integer(value[i], where, 0, 255));
        return colour;
    }
    static std::vector<std::string> Names(const json& value, const std::string& where) {
        // An empty list passes, but an empty name within it does not.
        if (!value.is_array() || value.size() > 1000)
            Fail(where, "expected a list of segment names");
        std::vector<std::string> names;
        for (const json& name : value) {
            names.push_back(Text(name, where));
            if (names.back().empty())
                Fail(where, "an empty segment name");
        }
        return names;
    }
};

// Builds the place shown in messages: At("notes.items", 2) gives "notes.items[2]", to which
// callers add the field's name.
std::string At(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

// Turns a failed Result into a thrown Error with its place in front, so that the readers below
// have a single way to fail.
CallRecord Call(const json& value, const std::string& where) {
    Result<CallRecord> call = CallFromJson(value);
    if (!call)
        JsonReader::Fail(where, call.GetError().Reason());
    return std::move(call).Value();
}

// Fills the scene as it goes and throws at the first wrong value. The scene is then only partly
// filled, and ParseSceneFile gives back the error instead of it.
void ReadModel(const json& model, SavedScene& scene) {
    using R = JsonReader;
    scene.nextModel = R::Unsigned(R::Field(model, "model", "nextModel"), "model.nextModel");
    scene.loads = int(R::Integer(R::Field(model, "model", "loads"), "model.loads", 0, 1 << 30));
    const json& bounds = R::Field(model, "model", "bounds");
    // Null leaves the scene's optional bounds unset; otherwise all six numbers have to pass before
    // the box is stored.
    if (!bounds.is_null()) {
        if (!bounds.is_array() || bounds.size() != 6)
            R::Fail("model.bounds", "expected null or six numbers");
        std::array<float, 6> box{};
        for (std::size_t i = 0; i < 6; ++i)
            box[i] = R::Float(bounds[i], "model.bounds");
        scene.bounds = box;
    }
    scene.edges = R::Bool(R::Field(model, "model", "edges"), "model.edges");
    if (const json& home = R::Field(model, "model", "home"); !home.is_null()) {
        scenedb::Camera camera;
        camera.projection = R::Text(R::Field(home, "model.home", "projection"), "model.home");
        if (camera.projection != "perspective" && camera.projection != "orthographic" &&
            camera.projection != "stretched")
            R::Fail("model.home.projection", "not a projection");
        // Reads a named triple of the home camera. A bad number is reported under model.home,
        // without the name of the triple.
        const auto point = [&](const char* name) {
            const auto p = R::Point(R::Field(home, "model.home", name), "model.home");
            return scenedb::Point{p[0], p[1], p[2]};
        };
        camera.position = point("position");
        camera.target = point("target");
        camera.up = point("up");
        const json& field = R::Field(home, "model.home", "field");
        if (!field.is_array() || field.size() != 2)
            R::Fail("model.home.field", "expected two numbers");
        camera.fieldWidth = R::Float(field[0], "model.home.field");
        camera.fieldHeight = R::Float(field[1], "model.home.field");
        // Tested after the conversion to float, so a tiny positive number such as 1e-60, which
        // becomes 0 as a float, is refused too.
        if (!(camera.fieldWidth > 0 && camera.fieldHeight > 0))
            R::Fail("model.home.field", "expected a field above 0");
        scene.home = camera;
    }
    const json& files = R::Array(model, "model", "files", 100000);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string where = At("model.files", i);
        SavedModel file;
        file.path = R::Text(R::Field(files[i], where, "path"), where + ".path");
        file.up = R::Text(R::Field(files[i], where, "up"), where + ".up");
        // A JSON string can hold a zero character through an escape, and a file name passed on as
        // a C string would end there, naming another file.
        if (file.path.empty() || file.path.find('\0') != std::string::npos)
            R::Fail(where + ".path", "not a file name");
        if (file.up != "" && file.up != "y" && file.up != "z")
            R::Fail(where + ".up", "expected \"\", \"y\" or \"z\"");
        file.number = R::Unsigned(R::Field(files[i], where, "number"), where + ".number");
        file.load = int(R::Integer(R::Field(files[i], where, "load"), where + ".load", 1, 1 << 30));
        file.segment = R::Names(R::Field(files[i], where, "segment"), where + ".segment");
        file.size = R::Unsigned(R::Field(files[i], where, "size"), where + ".size");
        file.digest = R::Text(R::Field(files[i], where, "digest"), where + ".digest");
        file.creaseAngle =
            R::Number(R::Field(files[i], where, "creaseAngle"), where + ".creaseAngle");
        file.pointSize = R::Float(R::Field(files[i], where, "pointSize"), where + ".pointSize");
        // Both ends of the angle range pass, as does a point size of 1000; a point size of 0 does
        // not.
        if (!(file.creaseAngle >= 0 && file.creaseAngle <= 180) ||
            !(file.pointSize > 0 && file.pointSize <= 1000))
            R::Fail(where, "a crease angle from 0 to 180 and a point size above 0");
        scene.models.push_back(std::move(file));
    }
    const json& entities = R::Array(model, "model", "entities", 10000000);
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const std::string where = At("model.entities", i);
        SavedEntity entity;
        entity.name = R::Text(R::Field(entities[i], where, "name"), where + ".name");
        const json& id = R::Field(entities[i], where, "renderId");
        // An id is a path of 1 to 16 numbers, each read with its full 64 bits by Unsigned.
        if (!id.is_array() || id.empty() || id.size() > 16)
            R::Fail(where + ".renderId", "expected a list of numbers");
        for (const json& part : id)
            entity.renderId.push_back(R::Unsigned(part, where + ".renderId"));
        entity.segment = R::Names(R::Field(entities[i], where, "segment"), where + ".segment");
        scene.entities.push_back(std::move(entity));
    }
}

void ReadNotes(const json& notes, SavedScene& scene) {
    using R = JsonReader;
    scene.notesShown = R::Bool(R::Field(notes, "notes", "shown"), "notes.shown");
    const json& items = R::Array(notes, "notes", "items", 10000000);
    // Names are compared after the conversion to wide text and with regard to case, unlike the
    // names of view objects in ReadCalls.
    std::set<std::wstring> names;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string where = At("notes.items", i);
        const json& item = items[i];
        // The return type is spelled out because a lambda would otherwise deduce a plain json and
        // copy each value it looks up.
        const auto field = [&](const char* name) -> const json& {
            return R::Field(item, where, name);
        };
        SavedNote note;
        note.name = Wide(R::Text(field("name"), where + ".name"));
        if (!names.insert(note.name).second)
            R::Fail(where + ".name", "a second note of this name");
        note.shown = R::Bool(field("shown"), where + ".shown");
        note.text = Wide(R::Text(field("text"), where + ".text"));
        note.position = R::Point(field("position"), where + ".position");
        // The whole int range is accepted for both directions, so the stored number is passed on
        // without a check of its meaning.
        note.textDirection =
            int(R::Integer(field("textDirection"), where + ".textDirection", INT32_MIN, INT32_MAX));
        note.upDirection =
            int(R::Integer(field("upDirection"), where + ".upDirection", INT32_MIN, INT32_MAX));
        note.framed = R::Bool(field("framed"), where + ".framed");
        note.pointerLine = R::Bool(field("pointerLine"), where + ".pointerLine");
        note.pointTo = R::Point(field("pointTo"), where + ".pointTo");
        note.font = Wide(R::Text(field("font"), where + ".font"));
        note.textColor = R::Colour(field("textColor"), where + ".textColor");
        note.frameColor = R::Colour(field("frameColor"), where + ".frameColor");
        scene.notes.push_back(std::move(note));
    }
}

void ReadCalls(const json& session, SavedScene& scene) {
    using R = JsonReader;
    // A style list kept by Fold has at most six calls, one for each style field, so the limit
    // leaves ample room.
    const json& style = R::Array(session, "session", "style", 64);
    for (std::size_t i = 0; i < style.size(); ++i)
        scene.style.push_back(Call(style[i], At("style", i)));
    const json& objects = R::Array(session, "session", "objects", 100000);
    std::set<std::string> names;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string where = At("objects", i);
        SavedObject object;
        object.name = R::Text(R::Field(objects[i], where, "name"), where + ".name");
        // Compares names in lower case, in line with SameObjectName: "Output3D" and "output3d"
        // would be one object to the view, so the second is refused. The object itself keeps its
        // name as written.
        std::string lower = object.name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (object.name.empty() || !names.insert(lower).second)
            R::Fail(where + ".name", "empty, or the name of another object");
        // Fold leaves an object with one or two calls, well within this limit.
        const json& calls = R::Array(objects[i], where, "calls", 16);
        for (std::size_t c = 0; c < calls.size(); ++c)
            object.calls.push_back(Call(calls[c], At(where + ".calls", c)));
        object.listens = R::Bool(R::Field(objects[i], where, "listens"), where + ".listens");
        const json& lines = R::Array(objects[i], where, "lines", 100000);
        for (const json& line : lines)
            object.lines.push_back(Wide(R::Text(line, where + ".lines")));
        scene.objects.push_back(std::move(object));
    }
    const json& order = R::Field(session, "session", "viewObjects");
    if (!order.is_array() || order.size() > 100000)
        R::Fail("viewObjects", "expected a list of names");
    for (const json& name : order)
        scene.viewObjects.push_back(R::Text(name, "viewObjects"));
}

void ReadSession(const std::string& text, SavedScene& scene) {
    using R = JsonReader;
    // Deeper than any scene nests is refused while parsing, before it is built.
    const json::parser_callback_t depthCheck = [](int depth, json::parse_event_t, json&) {
        // This Error is not a json::exception, so it passes the catch below and reaches
        // ParseSceneFile with its own message.
        if (depth > kMaxJsonDepth)
            throw Error("session: nested too deeply");
        return true;
    };
    // Declared outside the try block because the readers below hold references into it until this
    // function returns.
    json session;
    try {
        session = json::parse(text, depthCheck);
    } catch (const json::exception& e) {
        throw Error(std::string("session: not JSON: ") + e.what());
    }
    const json& view = R::Field(session, "session", "view");
    scene.width = int(R::Integer(R::Field(view, "view", "width"), "view.width", 1, 1 << 20));
    scene.height = int(R::Integer(R::Field(view, "view", "height"), "view.height", 1, 1 << 20));
    ReadModel(R::Field(session, "session", "model"), scene);
    ReadNotes(R::Field(session, "session", "notes"), scene);
    ReadCalls(session, scene);
    // Only numbers and paths are known at this point; each file's bytes stay empty until
    // ReadSections reaches its section.
    const json& files = R::Array(session, "session", "files", 100000);
    std::set<int> ids;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string where = At("files", i);
        SavedFile file;
        file.id = int(R::Integer(R::Field(files[i], where, "id"), where + ".id", 1, 1 << 30));
        file.path = R::Text(R::Field(files[i], where, "path"), where + ".path");
        // The number is what ties an entry to its section header, so two entries may not share
        // one.
        if (!ids.insert(file.id).second)
            R::Fail(where + ".id", "a second file of this number");
        scene.files.push_back(std::move(file));
    }
}

// The sections in their order; a missing one, a second one or one cut short is damage.
class SectionReader {
public:
    // Keeps a view, not a copy, and the lines and contents it returns are views into the same
    // text. The text must outlive them all.
    explicit SectionReader(std::string_view text) : m_text(text) {}

    std::string_view Line() {
        // A line counts only with its newline, so the last line of the file needs one too. The
        // position then moves past it.
        const std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            throw Error("the file ends without its last line");
        std::string_view line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return line;
    }
    // The next line that is not a comment.
    std::string_view Statement() {
        for (;;) {
            std::string_view line = Line();
            // An empty line is returned, not skipped, and callers refuse it since it has no words.
            // Testing for empty first also keeps front() from being called on an empty view.
            if (line.empty() || line.front() != '#')
                return line;
        }
    }
    std::string_view Content(std::size_t length, const std::string& name) {
        // The first test subtracts, which cannot wrap since the position never passes the end, and
        // so keeps the sum in the second from overflowing. The second demands one more byte for
        // the closing newline. With 10 bytes of text and the position at 4, a length of 5 fits if
        // byte 9 is a newline, and the position becomes 10.
        if (length > m_text.size() - m_pos || m_pos + length >= m_text.size() ||
            m_text[m_pos + length] != '\n')
            throw Error("section " + name + " is cut short or longer than it says");
        std::string_view content = m_text.substr(m_pos, length);
        m_pos += length + 1;
        return content;
    }
    bool AtEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        // At the last word find gives npos, which min brings down to the line's end. A run of
        // spaces yields no empty words, so extra spaces between words do no harm.
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        if (end > pos)
            words.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return words;
}

std::size_t Length(std::string_view word) {
    std::size_t value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The error code catches text without leading digits and values too large for size_t; the
    // pointer test catches trailing characters, as in "12x". A minus sign is refused as well,
    // since the type is unsigned.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size())
        throw Error("a section's length is not a number");
    return value;
}

void ReadVersion(SectionReader& reader) {
    // Uses Line and not Statement, so no comment may stand before the first line.
    const std::vector<std::string_view> words = Words(reader.Line());
    if (words.size() != 2 || words[0] != kMagic)
        throw Error("not a scene file (it does not begin with 'dorv-scene')");
    long long version = 0;
    const auto result =
        std::from_chars(words[1].data(), words[1].data() + words[1].size(), version);
    if (result.ec != std::errc() || result.ptr != words[1].data() + words[1].size() || version < 1)
        throw Error("not a scene file (bad format version)");
    // Checked before any section is read, so a newer file gets this message and not a complaint
    // about a section or key unknown here. Every format from 1 up to the current one goes through
    // the same readers.
    if (version > kSceneFormatVersion)
        throw Error("saved by a newer plugin-host (scene format " + std::to_string(version) +
                    "; this one reads format " + std::to_string(kSceneFormatVersion) +
                    "): open it with a newer plugin-host");
}

void ReadSections(SectionReader& reader, SavedScene& scene) {
    static const char* const kOrder[] = {"session", "picture", "root", "library"};
    std::string session;
    for (const char* expected : kOrder) {
        // Comment lines are allowed between sections, because Statement skips them; inside a
        // section Content takes them as data.
        const std::vector<std::string_view> words = Words(reader.Statement());
        if (words.size() != 3 || words[0] != "section" || words[1] != expected)
            throw Error(std::string("expected the ") + expected + " section");
        // Copied into a string, so the scene does not depend on the text it was read from.
        const std::string content(reader.Content(Length(words[2]), expected));
        if (words[1] == "session")
            session = content;
        else if (words[1] == "picture")
            scene.picture = content;
        else if (words[1] == "root")
            scene.root = content;
        else
            scene.library = content;
    }
    // Has to run before the loop below, which takes the number and order of the remaining sections
    // from scene.files.
    ReadSession(session, scene);
    for (SavedFile& file : scene.files) {
        const std::vector<std::string_view> words = Words(reader.Statement());
        // The number is compared as text, so "07" does not match file 7. Sections in another order
        // than the session's list are refused.
        if (words.size() != 4 || words[0] != "section" || words[1] != "file" ||
            words[2] != std::to_string(file.id))
            throw Error("expected the section of file " + std::to_string(file.id));
        Result<std::string> bytes = FromBase64(reader.Content(Length(words[3]), "file"));
        if (!bytes)
            throw Error("file " + std::to_string(file.id) + ": " + bytes.GetError().Reason());
        file.bytes = std::move(bytes).Value();
    }
    // Nothing may follow the line "end", not even a comment.
    if (reader.Statement() != "end" || !reader.AtEnd())
        throw Error("expected 'end' as the last line");
}

} // namespace

// Only Error is caught, the type that the readers throw for a damaged file; other exceptions, such
// as a failed allocation, go on to the caller.
Result<SavedScene> ParseSceneFile(std::string_view text) {
    SavedScene scene;
    try {
        SectionReader reader(text);
        ReadVersion(reader);
        ReadSections(reader, scene);
    } catch (const Error& error) {
        return error;
    }
    return scene;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: the result is the character's index there, or -1. Padding and newlines
// give -1 too, so FromBase64 handles them before it asks.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string Base64(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three bytes, plus room for the line breaks: 57
    // bytes are 19 groups, or one line of 76 characters.
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto at = [&](std::size_t k) {
            // Positions past the end count as 0 to fill up the last group. The 0u also makes the
            // result unsigned, so the shifts below work on unsigned values.
            return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
        };
        // For the single byte 'M' (0x4D) the triple is 0x4D0000. Its upper two sextets are 19 and
        // 16, 'T' and 'Q', and both missing bytes become '=', giving "TQ==".
        const unsigned triple = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=';
        // The second test leaves out the break after the last group: 57 bytes give one line
        // without a newline, 58 bytes give two lines.
        if ((i / 3 + 1) % 19 == 0 && i + 3 < bytes.size())
            out += '\n'; // lines of 76 characters
    }
    return out;
}

Result<std::string> FromBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    std::size_t sextets = 0, padding = 0;
    for (char c : text) {
        // Line breaks may stand anywhere, but a space or a carriage return is refused as not
        // base64.
        if (c == '\n')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = Sextet(c);
        // Once padding has begun only more padding or line breaks may follow, so two encoded texts
        // joined together are refused.
        if (value < 0 || padding > 0)
            return Error("not base64");
        ++sextets;
        // Bits already written out are never cleared; they move up and off the top, and the mask
        // below keeps them out of the result.
        buffer = (buffer << 6) | unsigned(value);
        bits += 6;
        // At most 6 bits are left over from before, so a new sextet makes 12 at most and one byte
        // per step is enough.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Groups of four, the last one padded as far as it falls short.
    const std::size_t rest = sextets % 4;
    // A single leftover sextet holds only 6 bits, too few for a byte, so no padding makes it
    // valid. "TQ==" has two sextets and two pads: its 12 bits give the byte 'M', and the last 4
    // are dropped. Empty text passes and gives empty bytes.
    if (!((rest == 0 && padding == 0) || (rest == 3 && padding == 1) ||
          (rest == 2 && padding == 2)))
        return Error("not base64");
    return out;
}

} // namespace dorv::session
