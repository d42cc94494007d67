/*
 * Turns the JSON text of a clip into an AnimationClip, refusing anything it does not understand.
 * LoadFile() reads the file and hands its text to Parse(), which checks the top-level fields,
 * registers the built-in properties and then passes each track and event to its own parser. Track
 * values are checked against the registered property they name, so other properties must be
 * registered before a clip using them is parsed. Every problem ends in an AnimationClipError that
 * carries the source and, where known, the place in the text; no partly read clip is returned.
 */
#include "engine/anim/AnimationClipReader.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatedProperty.h"
#include "engine/math/Color.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Where in the file a value sits, for messages.
class Context {
  public:
    explicit Context(std::string_view source) : source_(source) {}

    // Builds "source: where: what", leaving out an empty `where`. It always throws, so callers go
    // on to use a value right after the check that guards it.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        std::string message = source_;
        if (!where.empty()) message += ": " + where;
        message += ": " + what;
        throw AnimationClipError(message);
    }

  private:
    std::string source_;
};

// An unknown field is an error, so a misspelt "interpolation" is reported instead of quietly
// leaving the default in force.
void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed,
               const Context& ctx, const std::string& where) {
    if (!object.is_object()) ctx.Fail(where, "expected an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known) ctx.Fail(where, "unknown field \"" + it.key() + "\"");
    }
}

// Null means the field is absent; a field written as JSON null still gives a pointer. The pointer
// refers into the parsed document and lives only as long as that does.
const Json* Field(const Json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// The field must be present even when `allowEmpty` is true; that flag only lets "" through.
std::string RequireString(const Json& object, const char* name, const Context& ctx,
                          const std::string& where, bool allowEmpty) {
    const Json* j = Field(object, name);
    if (!j) ctx.Fail(where, std::string("missing \"") + name + "\"");
    if (!j->is_string()) ctx.Fail(where + "." + name, "expected a text");
    std::string s = j->get<std::string>();
    if (s.empty() && !allowEmpty) ctx.Fail(where + "." + name, "must not be empty");
    return s;
}

// JSON true and false do not count as numbers here; ParseValue() handles them before it calls
// this.
float RequireNumber(const Json& j, const Context& ctx, const std::string& where) {
    if (!j.is_number()) ctx.Fail(where, "expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d)) ctx.Fail(where, "expected a finite number");
    return static_cast<float>(d);
}

float RequireTime(const Json& object, const Context& ctx, const std::string& where) {
    const Json* j = Field(object, "time");
    if (!j) ctx.Fail(where, "missing \"time\"");
    float t = RequireNumber(*j, ctx, where + ".time");
    if (t < 0.f) ctx.Fail(where + ".time", "must not be negative");
    return t;
}

// Describes the expected value for error messages. A colour-like property gives "4 numbers or a
// \"#RRGGBB\" colour", a rotation just "4 numbers", matching what ParseValue() accepts.
std::string Shape(const AnimatedProperty& p) {
    if (p.components == 0) return "a name";
    if (p.components == 1) return "a number";
    std::string s = std::to_string(p.components) + " numbers";
    if (p.components == 4 && p.kind == AnimValueKind::Vector) s += " or a \"#RRGGBB\" colour";
    return s;
}

// Picks the reading by the JSON type, then checks it against the property's number of floats.
// Floats that are not written stay 0, and so does all of `v` for a name.
AnimValue ParseValue(const Json& j, const AnimatedProperty& p, const std::string& propertyName,
                     const Context& ctx, const std::string& where) {
    AnimValue value;
    // Always throws through ctx.Fail(), so the code after a failed check never runs.
    auto fail = [&] { ctx.Fail(where, "expected " + Shape(p) + " for " + propertyName); };
    if (p.components == 0) {
        if (!j.is_string()) fail();
        value.name = j.get<std::string>();
        return value;
    }
    // Lets a flag such as "active" be written as true or false, stored as 1 or 0.
    if (j.is_boolean()) {
        if (p.components != 1) fail();
        value.v[0] = j.get<bool>() ? 1.f : 0.f;
    } else if (j.is_number()) {
        if (p.components != 1) fail();
        value.v[0] = RequireNumber(j, ctx, where);
    } else if (j.is_array()) {
        int n = static_cast<int>(j.size());
        // A colour may leave out its alpha.
        bool rgbOnly = p.components == 4 && p.kind == AnimValueKind::Vector && n == 3;
        // Past this check `n` is the property's own count, or 3 for a colour without alpha: [1, 0,
        // 0] becomes (1, 0, 0, 1). A rotation with three numbers fails.
        if (n != p.components && !rgbOnly) fail();
        if (rgbOnly) value.v[3] = 1.f;
        for (int i = 0; i < n; ++i) {
            value.v[i] = RequireNumber(j[i], ctx, where + "[" + std::to_string(i) + "]");
        }
    } else if (j.is_string() && p.components == 4 && p.kind == AnimValueKind::Vector) {
        const auto color = Color::FromHex(j.get_ref<const std::string&>());
        if (!color) fail();
        value.v = {color->r, color->g, color->b, color->a};
    } else {
        fail();
    }
    if (p.kind == AnimValueKind::Rotation) {
        // A quaternion of length 0 has no direction and cannot be normalised. Other lengths pass
        // and are stored as written: [0, 0, 2, 2] has length 2.83 and is accepted.
        float len = std::sqrt(value.v[0] * value.v[0] + value.v[1] * value.v[1] +
                              value.v[2] * value.v[2] + value.v[3] * value.v[3]);
        if (len < 1e-6f) ctx.Fail(where, "a rotation must not be all zeros");
    }
    return value;
}

KeyInterpolation ParseInterpolation(const Json& j, const Context& ctx, const std::string& where) {
    if (!j.is_string()) ctx.Fail(where, "expected a text");
    auto parsed = ParseKeyInterpolation(j.get<std::string>());
    if (!parsed) {
        ctx.Fail(where, "unknown interpolation \"" + j.get<std::string>() +
                            "\" (linear, constant, step, easeIn, easeOut, easeInOut, "
                            "easeOutBack)");
    }
    return *parsed;
}

// Resolves the property before reading any key, because its component count and kind decide which
// values are valid.
void ParseTrack(const Json& jt, AnimationClip& clip, const Context& ctx, const std::string& where) {
    CheckKeys(jt, {"path", "component", "property", "interpolation", "keys"}, ctx, where);
    // A missing path and an empty one mean the same.
    std::string path = Field(jt, "path") ? RequireString(jt, "path", ctx, where, true) : "";
    std::string component = RequireString(jt, "component", ctx, where, false);
    std::string property = RequireString(jt, "property", ctx, where, false);
    std::string propertyName = component + "." + property;
    const AnimatedProperty* p = AnimatedProperties::Find(component, property);
    if (!p) ctx.Fail(where, "unknown property " + propertyName);

    // Three levels: a key's own interpolation wins, then the track's, then linear.
    KeyInterpolation trackDefault = KeyInterpolation::Linear;
    if (const Json* ji = Field(jt, "interpolation")) {
        trackDefault = ParseInterpolation(*ji, ctx, where + ".interpolation");
    }
    const Json* keys = Field(jt, "keys");
    if (!keys || !keys->is_array() || keys->empty()) {
        ctx.Fail(where + ".keys", "expected a list of at least one key");
    }
    // The track joins the clip before its keys are read. If a key then fails, the exception leaves
    // Parse() and the whole clip is dropped with it. `path` and `component` are moved from here,
    // so later messages use `propertyName`.
    AnimationTrack& track = clip.AddTrack(std::move(path), std::move(component), property);
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& jk = (*keys)[i];
        std::string kw = where + ".keys[" + std::to_string(i) + "]";
        CheckKeys(jk, {"time", "value", "interpolation"}, ctx, kw);
        Keyframe key;
        key.time = RequireTime(jk, ctx, kw);
        const Json* jv = Field(jk, "value");
        if (!jv) ctx.Fail(kw, "missing \"value\"");
        key.value = ParseValue(*jv, *p, propertyName, ctx, kw + ".value");
        key.interpolation = trackDefault;
        if (const Json* ji = Field(jk, "interpolation")) {
            key.interpolation = ParseInterpolation(*ji, ctx, kw + ".interpolation");
        }
        track.AddKey(std::move(key));
    }
}

void ParseEvent(const Json& je, AnimationClip& clip, const Context& ctx, const std::string& where) {
    CheckKeys(je, {"time", "method", "argument"}, ctx, where);
    float time = RequireTime(je, ctx, where);
    std::string method = RequireString(je, "method", ctx, where, false);
    // An absent argument and an explicit null both give an event without one; true, false, lists
    // and objects are refused.
    const Json* ja = Field(je, "argument");
    if (!ja || ja->is_null()) {
        clip.AddEvent(AnimationEvent::WithoutArgument(time, std::move(method)));
    } else if (ja->is_string()) {
        clip.AddEvent(AnimationEvent::WithText(time, std::move(method), ja->get<std::string>()));
    } else if (ja->is_number()) {
        float number = RequireNumber(*ja, ctx, where + ".argument");
        clip.AddEvent(AnimationEvent::WithNumber(time, std::move(method), number));
    } else {
        ctx.Fail(where + ".argument", "expected a text or a number");
    }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClipReader::Parse(std::string_view text,
                                                          std::string_view source,
                                                          std::string defaultName) {
    Context ctx(source);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {  // also out_of_range, for "1e999"
        // Rethrows the library's error as AnimationClipError, so callers have one type to catch
        // for bad text. `root` is used below only when parsing succeeded.
        ctx.Fail("", std::string("not valid JSON: ") + e.what());
    }
    CheckKeys(root, {"name", "length", "wrap", "tracks", "events"}, ctx, "");
    // Has to come before the tracks, whose properties are looked up in the registry; repeated
    // calls cost nothing more than a check.
    AnimatedProperties::RegisterBuiltIns();

    auto clip = std::make_shared<AnimationClip>(std::move(defaultName));
    if (Field(root, "name")) clip->SetName(RequireString(root, "name", ctx, "", false));
    // A length of 0 is accepted and counts as explicit. Leaving the field out keeps the automatic
    // length taken from the last key or event.
    if (const Json* jl = Field(root, "length")) {
        float length = RequireNumber(*jl, ctx, "length");
        if (length < 0.f) ctx.Fail("length", "must not be negative");
        clip->SetLength(length);
    }
    if (const Json* jw = Field(root, "wrap")) {
        if (!jw->is_string()) ctx.Fail("wrap", "expected a text");
        auto mode = ParseAnimationWrapMode(jw->get<std::string>());
        if (!mode) {
            ctx.Fail("wrap",
                     "unknown wrap mode \"" + jw->get<std::string>() + "\" (once, loop, pingPong)");
        }
        clip->SetWrapMode(*mode);
    }
    if (const Json* tracks = Field(root, "tracks")) {
        if (!tracks->is_array()) ctx.Fail("tracks", "expected a list");
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            ParseTrack((*tracks)[i], *clip, ctx, "tracks[" + std::to_string(i) + "]");
        }
    }
    if (const Json* events = Field(root, "events")) {
        if (!events->is_array()) ctx.Fail("events", "expected a list");
        for (std::size_t i = 0; i < events->size(); ++i) {
            ParseEvent((*events)[i], *clip, ctx, "events[" + std::to_string(i) + "]");
        }
    }
    return clip;
}

// A file that cannot be read gives the same exception type as one with bad content. For
// "assets/clips/Pop.json" the default name is "Pop", and the full path is what appears in
// messages.
std::shared_ptr<AnimationClip> AnimationClipReader::LoadFile(const std::string& path) {
    std::string error;
    auto text = FileSystem::ReadFile(path, &error);
    if (!text) throw AnimationClipError(path + ": cannot read the clip file: " + error);
    return Parse(*text, path, std::filesystem::path(path).stem().string());
}

}  // namespace engine
