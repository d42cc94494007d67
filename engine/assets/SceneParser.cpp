/*
 * Parses a scene file and everything it includes into one tree of SceneNodes, then wraps it in a
 * SceneTemplate. ParseFile and ParseObject call each other through ParseInclude, so an included
 * file's tops end up in the sibling list where the include stood. Problems go through
 * SceneIssues::Report: with a list, parsing skips the bad part and carries on; without one, the
 * first error throws. Component types are checked here against the registry, but their field
 * values are stored unread.
 */
#include "engine/assets/SceneParser.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonDocument.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneIssues.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/picture/AssetError.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

using nlohmann::json;
using Severity = SceneIssue::Severity;

// Deeper than any real scene; stops runaway chains of includes.
constexpr std::size_t kMaxIncludeDepth = 32;

std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// Holds the state of one parse: the issue list, the files now open and the next scope number. A
// fresh one is made for each Parse, so an exception that leaves stack_ filled does no harm to
// later parses.
class Parser {
  public:
    explicit Parser(SceneIssues* collect) : collect_(collect) {}

    // Appends the file's top objects to `out`; false when the file is
    // unusable. Failures to find the file are blamed on the place that
    // names it (`blameFile`, `blamePath`).
    bool ParseFile(const std::string& reference, const std::string& blameFile,
                   const std::string& blamePath, const std::string& parentPath,
                   std::vector<SceneNode>& out) {
        std::string file;
        std::string path;
        try {
            file = Assets::GetSceneFile(reference);
            path = Assets::GetScenePath(reference);
        } catch (const AssetError& e) {
            Error(blameFile, blamePath, e.what());
            return false;
        }
        // Compares the resolved file and not the reference as written. If A includes B and B
        // includes A, the third ParseFile finds A on the stack and reports "A -> B -> A".
        // Including a file twice side by side is allowed, as it is popped in between.
        if (std::find(stack_.begin(), stack_.end(), file) != stack_.end()) {
            std::string chain;
            for (const auto& f : stack_) chain += f + " -> ";
            Error(blameFile, blamePath, "include cycle: " + chain + file);
            return false;
        }
        // Up to 32 files can be open at once, the root among them; the 33rd is refused. The number
        // is also written out in the message, so change both together.
        if (stack_.size() >= kMaxIncludeDepth) {
            Error(blameFile, blamePath, "includes nested more than 32 deep");
            return false;
        }
        std::string readError;
        auto text = FileSystem::ReadFile(path, &readError);
        if (!text) {
            // An empty blameFile marks the root file, which no other file names, so the error
            // falls on the file itself. For an include, the place to mend is the entry that names
            // the missing file.
            if (blameFile.empty()) {
                Error(file, "", "cannot read the scene file (" + readError + ")");
            } else {
                Error(blameFile, blamePath,
                      "include \"" + reference + "\": missing scene file " + file);
            }
            return false;
        }
        std::shared_ptr<const json> document;
        try {
            document = JsonDocument::Parse(*text, file);
        } catch (const SceneError& e) {
            // Unlike a missing file, broken JSON is reported against the file that contains it,
            // even when another file included it.
            Error(e.GetFile(), e.GetObjectPath(), e.GetDetail());
            return false;
        }
        // The order of the tests matters: on a const json, operator[] must not be used with a key
        // that is absent, so contains() comes first.
        if (!document->is_object() || !document->contains("objects") ||
            !(*document)["objects"].is_array()) {
            Error(file, "", "a scene file is a JSON object with an \"objects\" list");
            return false;
        }
        for (const auto& [key, value] : document->items()) {
            if (key != "objects") Warning(file, "", "unknown key \"" + key + "\"");
        }
        stack_.push_back(file);
        // Each parse of a file takes a new number, so the same file included twice yields two
        // scopes and the names in one copy stay apart from those in the other.
        const int scope = nextScope_++;
        for (const json& item : (*document)["objects"]) {
            std::size_t before = out.size();
            ParseObject(item, file, parentPath, scope, out);
            // Covers whatever this entry appended: nothing for a bad entry, one node for an
            // object, perhaps several for an include. A top that comes through includes collects
            // one pair per file. If file 0 includes file 1, whose top is "Row", and renames it
            // "First", topNames becomes (1, "Row"), (0, "First"), so each file knows the object by
            // its own name for it.
            for (std::size_t i = before; i < out.size(); ++i) {
                out[i].topNames.emplace_back(scope, out[i].name);
            }
        }
        stack_.pop_back();
        return true;
    }

  private:
    void Error(const std::string& file, const std::string& path, std::string message) {
        SceneIssues::Report(collect_, {Severity::Error, file, path, std::move(message)});
    }
    void Warning(const std::string& file, const std::string& path, std::string message) {
        SceneIssues::Report(collect_, {Severity::Warning, file, path, std::move(message)});
    }

    // Appends one entry to `siblings`, or several for an include. A missing or bad name drops the
    // entry with all its children, while a bad value under another key is reported and leaves that
    // part of the node at its default.
    void ParseObject(const json& item, const std::string& file, const std::string& parentPath,
                     int scope, std::vector<SceneNode>& siblings) {
        if (!item.is_object()) {
            Error(file, parentPath, "an object entry must be a JSON object");
            return;
        }
        // Tested before the name, because in an include entry "name" is optional and renames the
        // included object.
        if (item.contains("include")) {
            ParseInclude(item, file, parentPath, siblings);
            return;
        }
        const json* name = item.contains("name") ? &item["name"] : nullptr;
        if (!name || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            Error(file, ChildPath(parentPath, "(unnamed)"), "an object needs a \"name\" text");
            return;
        }
        SceneNode node;
        node.name = name->get<std::string>();
        node.file = file;
        node.scope = scope;
        const std::string path = ChildPath(parentPath, node.name);
        // Object paths use "/" as their separator, so a name containing one could not be told from
        // a parent and child.
        if (node.name.find('/') != std::string::npos) {
            Error(file, path, "an object name cannot contain \"/\"");
            return;
        }
        for (const auto& [key, value] : item.items()) {
            if (key == "name") continue;
            if (key == "tag") {
                if (value.is_string()) {
                    node.tag = value.get<std::string>();
                } else {
                    Error(file, path, "\"tag\" must be a text");
                }
            } else if (key == "active") {
                if (value.is_boolean()) {
                    node.active = value.get<bool>();
                } else {
                    Error(file, path, "\"active\" must be true or false");
                }
            } else if (key == "rect") {
                if (value.is_object()) {
                    node.rect = std::make_shared<const json>(value);
                } else {
                    Error(file, path, "\"rect\" must be an object");
                }
            } else if (key == "components") {
                if (!value.is_array()) {
                    Error(file, path, "\"components\" must be a list");
                    continue;
                }
                // The node is passed along so that each valid component is appended to it; a bad
                // one is left out without losing the object.
                for (const json& component : value) ParseComponent(component, file, path, node);
            } else if (key == "children") {
                if (!value.is_array()) {
                    Error(file, path, "\"children\" must be a list");
                    continue;
                }
                for (const json& child : value)
                    ParseObject(child, file, path, scope, node.children);
            } else {
                Warning(file, path, "unknown key \"" + key + "\"");
            }
        }
        // Added only once its children are complete, so the whole subtree moves into the parent's
        // list in one go.
        siblings.push_back(std::move(node));
    }

    void ParseComponent(const json& item, const std::string& file, const std::string& path,
                        SceneNode& node) {
        if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) {
            Error(file, path, "a component is an object with a \"type\" text");
            return;
        }
        std::string type = item["type"].get<std::string>();
        // Caught before the registry lookup so that the message points to "rect", whether or not
        // these types are registered.
        if (type == "RectTransform" || type == "Transform") {
            Error(file, path,
                  "the rectangle is written as the object's \"rect\", not as a component");
            return;
        }
        const ComponentType* registered = ComponentRegistry::Find(type);
        if (!registered) {
            Error(file, path, "unknown component type \"" + type + "\"");
            return;
        }
        if (!registered->CanCreate()) {
            Error(file, path, "component type \"" + type + "\" cannot be added to an object");
            return;
        }
        // A copy, because the parsed document is const. "type" is taken out so that only the
        // component's own fields remain in what is stored.
        json fields = item;
        fields.erase("type");
        node.components.push_back(
            {std::move(type), std::make_shared<const json>(std::move(fields))});
    }

    // Parses the named file into a list of its own, applies the entry's other keys to the tops
    // found there, then appends them to `siblings`. Keeping them apart until then ensures that the
    // overrides touch none of the siblings already present.
    void ParseInclude(const json& item, const std::string& file, const std::string& parentPath,
                      std::vector<SceneNode>& siblings) {
        const json& reference = item["include"];
        if (!reference.is_string()) {
            Error(file, parentPath, "\"include\" must name a scene file");
            return;
        }
        const std::string ref = reference.get<std::string>();
        std::vector<SceneNode> included;
        // The parent path is passed twice: once as the place to blame for a missing file, once as
        // the prefix for the paths of the included objects. On false the problem has already been
        // reported.
        if (!ParseFile(ref, file, parentPath, parentPath, included)) return;
        for (const auto& [key, value] : item.items()) {
            if (key == "include") continue;
            if (key == "name") {
                // The same rule as for an object's own name: a text that is not empty and has no
                // "/".
                if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
                    value.get_ref<const std::string&>().find('/') != std::string::npos) {
                    // The override is dropped but the include stays, so the object keeps the name
                    // its file gave it.
                    Error(file, parentPath, "include \"" + ref + "\": \"name\" must be a name");
                } else if (included.size() != 1) {
                    Error(
                        file, parentPath,
                        "include \"" + ref + "\": only a file with one top object can be renamed");
                } else {
                    included[0].name = value.get<std::string>();
                }
            } else if (key == "active" && value.is_boolean()) {
                // Applies to every top of the included file, as do "tag" and "rect"; only "name"
                // is limited to a single top.
                for (auto& top : included) top.active = value.get<bool>();
            } else if (key == "tag" && value.is_string()) {
                for (auto& top : included) top.tag = value.get<std::string>();
            } else if (key == "rect" && value.is_object()) {
                for (auto& top : included) {
                    // Merges field by field, with the include's value winning: {"a": 1, "b": 2}
                    // overridden by {"b": 5} gives {"a": 1, "b": 5}. The merge is shallow, so a
                    // list or nested object is replaced whole. It works on a copy because the
                    // stored rect is const.
                    json merged = top.rect ? *top.rect : json::object();
                    for (const auto& [field, fieldValue] : value.items())
                        merged[field] = fieldValue;
                    top.rect = std::make_shared<const json>(std::move(merged));
                }
            } else if (key == "active" || key == "tag" || key == "rect") {
                // Reached only when the value has the wrong kind, since the branches above take
                // the right ones.
                Error(file, parentPath, "include \"" + ref + "\": bad \"" + key + "\"");
            } else {
                Warning(file, parentPath, "include \"" + ref + "\": unknown key \"" + key + "\"");
            }
        }
        for (auto& top : included) siblings.push_back(std::move(top));
    }

    SceneIssues* collect_;
    std::vector<std::string> stack_;
    int nextScope_ = 0;
};

}  // namespace

// The empty blame arguments mark this as the root file. Null comes back only when the root is
// unusable and a list was given. A template may still be incomplete if errors were collected, so
// callers that pass a list must check it as well as the result.
std::shared_ptr<const SceneTemplate> SceneParser::Parse(const std::string& reference,
                                                        SceneIssues* collect) {
    Parser parser(collect);
    std::vector<SceneNode> tops;
    if (!parser.ParseFile(reference, "", "", "", tops)) return nullptr;
    return std::make_shared<const SceneTemplate>(Assets::GetSceneFile(reference), std::move(tops));
}

}  // namespace engine
