/*
 * Turns one JSON object into typed values, with errors that name the file, the object and the key.
 * Getters go through Lookup, which also marks the key as read, so that GetUnreadKeys can later
 * tell which keys nobody asked for. Plain values and assets are settled at once and throw on a
 * fault. Object references and event calls only have their shape checked at once; the rest is
 * deferred to the builder, which runs it once the objects exist and takes the faults as reports.
 * Nested fields point into the same JSON but keep read marks of their own.
 */
#include "engine/assets/SceneFields.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/PersistentEvent.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/picture/Texture.h"

namespace engine {

namespace {

using nlohmann::json;

// Static, because json_ may keep pointing at it for as long as a SceneFields lives.
const json& EmptyObject() {
    static const json empty = json::object();
    return empty;
}

// Keeps error messages short: a dump of more than 40 bytes is cut to 37 plus the three dots, so
// the result never exceeds 40.
std::string Describe(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The numbers of a list of 2..4 numbers; empty when it is not one.
std::vector<float> Numbers(const json& value, std::size_t minimum, std::size_t maximum) {
    std::vector<float> out;
    if (!value.is_array() || value.size() < minimum || value.size() > maximum) return out;
    for (const json& item : value) {
        // One item of another type voids the whole list, so callers need only test for empty. That
        // works because they ask for at least two numbers.
        if (!item.is_number()) return {};
        out.push_back(item.get<float>());
    }
    return out;
}

// BindEvent refuses lists and objects beforehand, so from there only a null argument reaches the
// default at the end.
MethodArg ArgumentOf(const json& value) {
    if (value.is_string()) return MethodArg::Text(value.get<std::string>());
    if (value.is_boolean()) return MethodArg::Bool(value.get<bool>());
    if (value.is_number()) return MethodArg::Number(value.get<double>());
    return {};
}

}  // namespace

// For JSON outside an object tree: there is no object path and no builder, so the reference
// getters fail. The shared pointer is dereferenced first and moved into keepAlive_ afterwards; the
// JSON itself stays where it is, so json_ remains valid.
SceneFields::SceneFields(std::shared_ptr<const nlohmann::json> object, std::string file,
                         std::string label)
    : SceneFields(object ? *object : EmptyObject(), std::move(file), "", std::move(label), nullptr,
                  0) {
    keepAlive_ = std::move(object);
}

// Keeps only a pointer to the JSON, which must outlive these fields unless keepAlive_ is set to
// own it. A value that is not an object is read as an empty one, so lookups simply find nothing.
// The read marks sit behind a shared pointer: const getters can add to them, and copies of these
// fields share them.
SceneFields::SceneFields(const nlohmann::json& object, std::string file, std::string objectPath,
                         std::string label, SceneBuilder* builder, std::size_t entry)
    : json_(object.is_object() ? &object : &EmptyObject()),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      label_(std::move(label)),
      builder_(builder),
      entry_(entry),
      read_(std::make_shared<std::set<std::string, std::less<>>>()) {}

// ---- Plumbing

const nlohmann::json* SceneFields::Lookup(std::string_view key) const {
    // A key written as null counts as read but is returned as absent, so getters fall back to
    // their default and the key does not turn up as unread.
    auto it = json_->find(key);
    if (it == json_->end()) return nullptr;
    read_->emplace(key);
    return it->is_null() ? nullptr : &*it;
}

// Always throws, which is why callers have no return after it. With label "items[2]" and key
// "size" the message starts "items[2].size: ".
void SceneFields::Fail(std::string_view key, const std::string& message) const {
    std::string where = label_.empty() ? std::string(key) : label_ + "." + std::string(key);
    throw SceneError(file_, objectPath_, where + ": " + message);
}

// Puts `got` in as passed, without adding quotes. For the names Left and Right the message ends
// "(expected one of Left, Right)".
void SceneFields::FailEnum(std::string_view key, const std::string& got,
                           const std::vector<std::string_view>& names) const {
    std::string allowed;
    for (std::string_view name : names) {
        if (!allowed.empty()) allowed += ", ";
        allowed += name;
    }
    Fail(key, "unknown value " + got + " (expected one of " + allowed + ")");
}

// Called before anything is deferred, since without a builder there is neither a tree to search
// nor a later step to do it in.
void SceneFields::RequireBuilder(std::string_view key) const {
    if (!builder_) Fail(key, "object references are only allowed in scene files");
}

// Means something only after the reader has asked for all it knows. Keys inside a nested object
// are not covered; the SceneFields returned for that object has to be asked itself.
std::vector<std::string> SceneFields::GetUnreadKeys() const {
    std::vector<std::string> unread;
    for (const auto& [key, value] : json_->items()) {
        if (!read_->contains(key)) unread.push_back(key);
    }
    return unread;
}

// Goes past Lookup, so listing the keys does not mark them as read. They come sorted by name, not
// in file order, as the JSON library stores objects in a sorted map.
std::vector<std::string> SceneFields::GetKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json_->items()) keys.push_back(key);
    return keys;
}

// Asking is enough to mark the key as read, here and in the type tests below, even if its value is
// never fetched.
bool SceneFields::Has(std::string_view key) const {
    return Lookup(key) != nullptr;
}

bool SceneFields::IsNumber(std::string_view key) const {
    const json* value = Lookup(key);
    return value && value->is_number();
}

bool SceneFields::IsText(std::string_view key) const {
    const json* value = Lookup(key);
    return value && value->is_string();
}

bool SceneFields::IsList(std::string_view key) const {
    const json* value = Lookup(key);
    return value && value->is_array();
}

// Keeps an absent key (no value) apart from a written "" (an empty text). A value of another type
// is an error.
std::optional<std::string> SceneFields::GetOptionalText(std::string_view key) const {
    const json* value = Lookup(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) Fail(key, "expected a text, got " + Describe(*value));
    return value->get<std::string>();
}

// Unlike GetOptionalText, a value of another type gives no value instead of an error, so a caller
// can go on to try another form of the key.
std::optional<double> SceneFields::GetOptionalNumber(std::string_view key) const {
    const json* value = Lookup(key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

// ---- Plain values

double SceneFields::GetDouble(std::string_view key, double def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    if (!value->is_number()) Fail(key, "expected a number, got " + Describe(*value));
    return value->get<double>();
}

// A float default passes through double and back unchanged, as each float has an exact double.
float SceneFields::GetFloat(std::string_view key, float def) const {
    return static_cast<float>(GetDouble(key, def));
}

int SceneFields::GetInt(std::string_view key, int def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    // Goes through double so that 3.0 is accepted as 3 while 2.5 and 1e10 are refused. The range
    // has to be tested before the cast below, because converting a double that does not fit an int
    // is undefined behaviour.
    double number = value->is_number() ? value->get<double>() : std::nan("");
    if (!value->is_number() || std::floor(number) != number ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        Fail(key, "expected a whole number, got " + Describe(*value));
    }
    return static_cast<int>(number);
}

bool SceneFields::GetBool(std::string_view key, bool def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    if (!value->is_boolean()) Fail(key, "expected true or false, got " + Describe(*value));
    return value->get<bool>();
}

// A written "" is returned as it is; the default stands in only for an absent or null key.
std::string SceneFields::GetString(std::string_view key, std::string_view def) const {
    auto text = GetOptionalText(key);
    return text ? *text : std::string(def);
}

Color SceneFields::GetColor(std::string_view key, Color def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    if (value->is_string()) {
        // A text that is not a valid colour does not return here but drops through to the Fail at
        // the end, as does a list of the wrong length.
        if (auto color = Color::FromHex(value->get_ref<const std::string&>())) return *color;
    } else {
        std::vector<float> c = Numbers(*value, 3, 4);
        // Three numbers get full alpha: [1, 0, 0] becomes (1, 0, 0, 1). The numbers are passed on
        // as written, without clamping.
        if (!c.empty()) return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.f};
    }
    Fail(key,
         "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]), got " + Describe(*value));
}

Vector2 SceneFields::GetVector2(std::string_view key, Vector2 def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    std::vector<float> v = Numbers(*value, 2, 2);
    if (v.empty()) Fail(key, "expected [x, y], got " + Describe(*value));
    return {v[0], v[1]};
}

Vector3 SceneFields::GetVector3(std::string_view key, Vector3 def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    std::vector<float> v = Numbers(*value, 2, 3);
    if (v.empty()) Fail(key, "expected [x, y, z], got " + Describe(*value));
    // The third number may be left out: [4, 5] gives (4, 5, 0).
    return {v[0], v[1], v.size() == 3 ? v[2] : 0.f};
}

Rect SceneFields::GetRect(std::string_view key, Rect def) const {
    const json* value = Lookup(key);
    if (!value) return def;
    std::vector<float> v = Numbers(*value, 4, 4);
    if (v.empty()) Fail(key, "expected [x, y, width, height], got " + Describe(*value));
    return {v[0], v[1], v[2], v[3]};
}

// An absent key and an empty list both give an empty result. One item of the wrong type fails the
// whole key, and the message shows that item rather than the list.
std::vector<std::string> SceneFields::GetStringList(std::string_view key) const {
    std::vector<std::string> out;
    const json* value = Lookup(key);
    if (!value) return out;
    if (!value->is_array()) Fail(key, "expected a list of texts, got " + Describe(*value));
    for (const json& item : *value) {
        if (!item.is_string()) Fail(key, "expected a list of texts, got " + Describe(item));
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::vector<float> SceneFields::GetFloatList(std::string_view key) const {
    std::vector<float> out;
    const json* value = Lookup(key);
    if (!value) return out;
    if (!value->is_array()) Fail(key, "expected a list of numbers, got " + Describe(*value));
    for (const json& item : *value) {
        if (!item.is_number()) Fail(key, "expected a list of numbers, got " + Describe(item));
        out.push_back(item.get<float>());
    }
    return out;
}

// An absent key gives fields over an empty object, so the caller can read the nested values
// without a test and gets their defaults. Labels grow with depth, so key "b" read inside "a" is
// reported as "a.b".
SceneFields SceneFields::GetObject(std::string_view key) const {
    const json* value = Lookup(key);
    if (value && !value->is_object()) Fail(key, "expected an object, got " + Describe(*value));
    std::string label = label_.empty() ? std::string(key) : label_ + "." + std::string(key);
    SceneFields nested(value ? *value : EmptyObject(), file_, objectPath_, std::move(label),
                       builder_, entry_);
    // The nested fields point into the parent's JSON, so they share its ownership and may outlive
    // the parent.
    nested.keepAlive_ = keepAlive_;
    return nested;
}

std::vector<SceneFields> SceneFields::GetObjectList(std::string_view key) const {
    // An empty text key turns the shorthand for plain texts off, so each item must be an object.
    return GetObjectList(key, "");
}

std::vector<SceneFields> SceneFields::GetObjectList(std::string_view key,
                                                    std::string_view textKey) const {
    std::vector<SceneFields> out;
    const json* value = Lookup(key);
    if (!value) return out;
    if (!value->is_array()) Fail(key, "expected a list of objects, got " + Describe(*value));
    std::string base = label_.empty() ? std::string(key) : label_ + "." + std::string(key);
    for (std::size_t i = 0; i < value->size(); ++i) {
        const json& item = (*value)[i];
        std::string label = base + "[" + std::to_string(i) + "]";
        if (item.is_string() && !textKey.empty()) {
            // Shorthand: with textKey "text", the item "Play" is read as if it were {"text":
            // "Play"}. The wrapper exists nowhere in the file's JSON, so the nested fields must
            // own it themselves instead of sharing keepAlive_.
            auto wrapped = std::make_shared<const json>(json{{std::string(textKey), item}});
            SceneFields nested(*wrapped, file_, objectPath_, std::move(label), builder_, entry_);
            nested.keepAlive_ = std::move(wrapped);
            out.push_back(std::move(nested));
            continue;
        }
        if (!item.is_object()) Fail(key, "expected a list of objects, got " + Describe(item));
        SceneFields nested(item, file_, objectPath_, std::move(label), builder_, entry_);
        nested.keepAlive_ = keepAlive_;
        out.push_back(std::move(nested));
    }
    return out;
}

// ---- Assets

std::shared_ptr<const Sprite> SceneFields::GetSprite(std::string_view key) const {
    // An absent key and "" both mean no sprite. A failed load is thrown again through Fail, which
    // adds the file, object and key that asked for it; the other asset getters do the same.
    auto reference = GetOptionalText(key);
    if (!reference || reference->empty()) return nullptr;
    try {
        return Assets::GetSprite(*reference);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    }
}

std::shared_ptr<const Texture> SceneFields::GetTexture(std::string_view key) const {
    auto reference = GetOptionalText(key);
    if (!reference || reference->empty()) return nullptr;
    try {
        return Assets::GetTexture(*reference);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    }
}

std::string SceneFields::GetFont(std::string_view key, std::string_view def) const {
    auto name = GetOptionalText(key);
    if (!name) return std::string(def);
    try {
        // Called only for its exception when the font cannot be found; the path is dropped and the
        // name returned. The default is returned without this check, while a written "" does go
        // through it.
        Assets::GetFontPath(*name);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    }
    return *name;
}

std::string SceneFields::GetSound(std::string_view key) const {
    auto name = GetOptionalText(key);
    if (!name || name->empty()) return {};
    try {
        // Checks the name as GetFont does, but an empty name has already returned as no sound.
        Assets::GetSoundPath(*name);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    }
    return *name;
}

std::shared_ptr<const SceneTemplate> SceneFields::GetTemplate(std::string_view key) const {
    auto reference = GetOptionalText(key);
    if (!reference || reference->empty()) return nullptr;
    try {
        return Assets::GetScene(*reference);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    } catch (const SceneError& e) {
        // The inner error names the place of the fault inside the template, and Fail puts the
        // referring key in front, so the message shows both ends.
        Fail(key, std::string("template \"") + *reference + "\": " + e.what());
    }
}

std::shared_ptr<const DataAsset> SceneFields::GetData(std::string_view key,
                                                      std::string_view folder) const {
    auto name = GetOptionalText(key);
    if (!name || name->empty()) return nullptr;
    try {
        return Assets::GetData(folder, *name);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    } catch (const SceneError& e) {
        Fail(key, e.what());
    }
}

// ---- References

void SceneFields::BindReference(std::string_view key, std::string what,
                                std::function<bool(GameObject&)> assign) const {
    auto path = GetOptionalText(key);
    if (!path || path->empty()) return;
    RequireBuilder(key);
    SceneBuilder* builder = builder_;
    std::string where = (label_.empty() ? "" : label_ + ".") + std::string(key);
    // Captures copies of the fields' data instead of `this`, since these fields may be gone when
    // the builder runs it. The builder pointer holds because the builder itself stores the
    // closure.
    builder->Defer([builder, entry = entry_, path = *path, file = file_, objectPath = objectPath_,
                    where = std::move(where), what = std::move(what), assign = std::move(assign)] {
        std::string why;
        GameObject* object = builder->FindObject(entry, path, &why);
        if (!object) {
            builder->Report(
                {SceneIssue::Severity::Error, file, objectPath,
                 where + ": unresolved object reference \"" + path + "\" (" + why + ")"});
        } else if (!assign(*object)) {
            builder->Report({SceneIssue::Severity::Error, file, objectPath,
                             where + ": " + object->GetPath() + " has no " + what});
        }
    });
}

// `target` is captured by reference, so it must stay at the same address until the builder has
// resolved. Any object will do, hence the constant true.
void SceneFields::BindObject(std::string_view key, WeakRef<GameObject>& target) const {
    BindReference(key, "object", [&target](GameObject& object) {
        target = &object;
        return true;
    });
}

void SceneFields::BindObjectList(std::string_view key,
                                 std::vector<WeakRef<GameObject>>& targets) const {
    std::vector<std::string> paths = GetStringList(key);
    if (paths.empty()) return;
    RequireBuilder(key);
    // Sized now, one slot per path, so that positions match the file. If the second of three paths
    // is not found, slot 1 stays an empty reference, the error names "[1]" and slots 0 and 2 are
    // still set. The list must neither move nor shrink before Resolve.
    targets.assign(paths.size(), WeakRef<GameObject>());
    std::string where = (label_.empty() ? "" : label_ + ".") + std::string(key);
    SceneBuilder* builder = builder_;
    builder->Defer([builder, entry = entry_, paths = std::move(paths), file = file_,
                    objectPath = objectPath_, where = std::move(where), &targets] {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            std::string why;
            GameObject* object = builder->FindObject(entry, paths[i], &why);
            if (!object) {
                builder->Report({SceneIssue::Severity::Error, file, objectPath,
                                 where + "[" + std::to_string(i) +
                                     "]: unresolved object reference \"" + paths[i] + "\" (" + why +
                                     ")"});
                continue;
            }
            targets[i] = object;
        }
    });
}

// Checks in two stages. The shape of each call (its keys, and texts that are not empty) is checked
// now and throws. Whether target, component and method exist can only be told once the tree is
// built, so that is deferred and reported per call. `event` is captured by reference and must stay
// in place until then.
void SceneFields::BindEvent(std::string_view key, PersistentEvent& event) const {
    const json* value = Lookup(key);
    if (!value) return;
    RequireBuilder(key);
    if (!value->is_array()) Fail(key, "expected a list of calls, got " + Describe(*value));
    struct Call {
        std::string target;
        std::string component;
        std::string method;
        MethodArg argument;
    };
    std::vector<Call> calls;
    for (const json& item : *value) {
        auto text = [&](const char* name) {
            auto it = item.find(name);
            if (it == item.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
                Fail(key,
                     std::string("each call needs a \"") + name + "\" text, got " + Describe(item));
            }
            return it->get<std::string>();
        };
        if (!item.is_object()) Fail(key, "each call is an object, got " + Describe(item));
        for (const auto& [name, field] : item.items()) {
            // Checked by hand because the read marks cover the event's key only, not the keys
            // inside its calls.
            if (name != "target" && name != "component" && name != "method" && name != "argument") {
                Fail(key, "unknown key \"" + name + "\" in a call");
            }
            if (name == "argument" && (field.is_array() || field.is_object())) {
                Fail(key, "a call's argument is a text, a number or a flag");
            }
        }
        // Braces evaluate from left to right, so when several texts are missing, "target" is the
        // one reported.
        Call call{text("target"), text("component"), text("method"), {}};
        if (auto it = item.find("argument"); it != item.end()) call.argument = ArgumentOf(*it);
        calls.push_back(std::move(call));
    }
    // Cleared only after the calls have parsed, so a throw above leaves the event as it was. An
    // absent key leaves it alone too, whereas an empty list empties it.
    event.Clear();
    std::string where = (label_.empty() ? "" : label_ + ".") + std::string(key);
    SceneBuilder* builder = builder_;
    builder->Defer([builder, entry = entry_, calls = std::move(calls), file = file_,
                    objectPath = objectPath_, where = std::move(where), &event] {
        // Unlike Fail, this may return when the builder collects issues, so each use is followed
        // by `continue` to leave the bad call out.
        auto fail = [&](std::size_t i, const std::string& message) {
            builder->Report({SceneIssue::Severity::Error, file, objectPath,
                             where + "[" + std::to_string(i) + "]: " + message});
        };
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& call = calls[i];
            std::string why;
            GameObject* target = builder->FindObject(entry, call.target, &why);
            if (!target) {
                fail(i, "unresolved object reference \"" + call.target + "\" (" + why + ")");
                continue;
            }
            // GameObject is not a component, so it cannot be looked up on the target or in the
            // registry. It is handled by name, with SetActive and a true or false argument as the
            // one accepted form.
            if (call.component == "GameObject") {
                if (call.method != "SetActive" || call.argument.GetKind() != MethodArgKind::Bool) {
                    fail(i, "GameObject offers only SetActive with a flag");
                    continue;
                }
            } else {
                Component* component = target->GetComponentByTypeName(call.component);
                if (!component) {
                    fail(i, target->GetPath() + " has no " + call.component);
                    continue;
                }
                const ComponentMethod* method =
                    ComponentRegistry::FindMethod(*component, call.method);
                if (!method) {
                    fail(i, call.component + " has no scene method \"" + call.method + "\"");
                    continue;
                }
                // On a refusal `why` holds the reason, which goes into the message.
                if (!ComponentRegistry::Accepts(*method, call.argument, &why)) {
                    fail(i, call.component + "." + call.method + ": " + why);
                    continue;
                }
            }
            // Reached only by calls that passed the checks, so the event keeps the file's order
            // but may hold fewer calls than were written.
            event.AddCall({target, target->GetPath(), call.component, call.method, call.argument});
        }
    });
}

}  // namespace engine
