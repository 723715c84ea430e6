/*
 * Reads scene and template JSON into specs, then builds object trees from those specs on demand.
 * Reading checks size, nesting, keys and values, collects errors with their JSON pointers, and
 * stores a document's spec only when it had none. Building runs in two passes: TreeBuilder::Create
 * makes objects and components, then ResolveAll applies the fields, since references need the
 * finished tree. A use of a template gets an inner TreeBuilder with ids of its own. Loading a
 * directory ends with Check, which builds the loaded templates and scenes once in scratch worlds
 * to find references that do not resolve.
 */
#include "engine/data/SceneLibrary.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/FileInput.h"
#include "engine/Log.h"
#include "engine/data/Registry.h"

namespace engine {

using nlohmann::json;
using FieldApplier = std::function<void(Component&, ResolveContext&, const std::string&)>;

struct ComponentSpec {
    const ComponentClass* cls = nullptr;
    std::vector<std::pair<std::string, FieldApplier>> fields;  // pointer, assignment
};

// One object as read from a file, not yet built. The optional members tell a key left out from one
// given, so a template's own value is kept when the object using it does not set one.
struct ObjectSpec {
    std::string file;
    std::string pointer;
    std::string id;
    std::string templateName;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
    std::vector<ComponentSpec> components;
    std::vector<std::shared_ptr<ObjectSpec>> children;
};

struct SceneLibrary::Scene {
    std::string file;
    std::vector<std::shared_ptr<ObjectSpec>> roots;
};

namespace {

// Limits how many templates may be in the middle of being copied, one inside another; when 16 are,
// the next one is refused.
constexpr int kMaxTemplateDepth = 16;
// A scene file is read whole and every level of it is walked recursively, so both its size
// and its nesting are bounded before anything else looks at it. The gym nests 14 deep.
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxNesting = 64;
// One scene or one template copy; the gym is a few hundred objects. Templates that each
// include the next several times would otherwise multiply without end.
constexpr int kMaxObjectsPerBuild = 50000;

// Counts errors even when there is no sink to hold their text, so callers decide from count() and
// not from the list.
class ParseErrors {
public:
    ParseErrors(std::string file, std::vector<std::string>* sink)
        : file_(std::move(file)), sink_(sink) {}
    void Add(const std::string& pointer, const std::string& message) {
        ++count_;
        if (sink_ != nullptr) {
            sink_->push_back(file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
        }
    }
    int count() const { return count_; }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::vector<std::string>* sink_;
    int count_ = 0;
};

// Parses a plain value, applies the assignment to a local at once and returns it, or reports the
// error and returns nothing. It suits only types without references, because the context it passes
// finds no objects or templates and drops failures.
template <class T>
std::optional<T> ParseValue(const json& value, const std::string& pointer, ParseErrors& errors) {
    try {
        Assign<T> assign = FieldCodec<T>::Parse(value);
        struct NoResolve : ResolveContext {
            SceneObject* FindObject(const std::string&) const override { return nullptr; }
            PrefabRef FindTemplate(const std::string&) const override { return nullptr; }
            void Fail(const std::string&, const std::string&) override {}
        } none;
        T out{};
        assign(out, none, pointer);
        return out;
    } catch (const DataError& e) {
        errors.Add(pointer + e.subPointer, e.what());
        return std::nullopt;
    }
}

// Returns a spec even for a bad node, so that one pass can gather many errors; callers must look
// at the error count before keeping it. The ids set is shared through the whole recursion, which
// makes an id unique across a scene's objects or within one template.
std::shared_ptr<ObjectSpec> ParseObject(const json& node, const std::string& pointer,
                                        ParseErrors& errors, std::set<std::string>& ids) {
    auto spec = std::make_shared<ObjectSpec>();
    spec->file = errors.file();
    spec->pointer = pointer;
    if (!node.is_object()) {
        errors.Add(pointer, "expected an object, got " + Describe(node));
        return spec;
    }
    static const std::set<std::string> keys = {"id",       "name",     "tag",   "active",
                                               "position", "rotation", "scale", "components",
                                               "children", "template"};
    for (const auto& [key, value] : node.items()) {
        if (keys.count(key) == 0) {
            errors.Add(pointer + "/" + key, "unknown key \"" + key + "\"");
        }
    }
    if (node.contains("id")) {
        if (auto id = ParseValue<std::string>(node["id"], pointer + "/id", errors)) {
            if (id->empty()) {
                errors.Add(pointer + "/id", "expected a non-empty id");
            } else if (!ids.insert(*id).second) {
                errors.Add(pointer + "/id", "duplicate id \"" + *id + "\"");
            }
            spec->id = *id;
        }
    }
    if (node.contains("template")) {
        if (auto name = ParseValue<std::string>(node["template"], pointer + "/template", errors)) {
            // Needs the '#' and at least one character after it: "#lamp" is stored as "lamp",
            // while "#" alone is refused. Whether the template exists is left to Create, as it may
            // be loaded later.
            if (name->size() < 2 || (*name)[0] != '#') {
                errors.Add(pointer + "/template",
                           "expected a template \"#name\", got " + Describe(node["template"]));
            } else {
                spec->templateName = name->substr(1);
            }
        }
    }
    if (node.contains("name")) {
        spec->name = ParseValue<std::string>(node["name"], pointer + "/name", errors);
    }
    if (node.contains("tag")) {
        spec->tag = ParseValue<std::string>(node["tag"], pointer + "/tag", errors);
    }
    if (node.contains("active")) {
        spec->active = ParseValue<bool>(node["active"], pointer + "/active", errors);
    }
    if (node.contains("position")) {
        spec->position = ParseValue<glm::vec3>(node["position"], pointer + "/position", errors);
    }
    if (node.contains("rotation")) {
        if (auto euler = ParseValue<glm::vec3>(node["rotation"], pointer + "/rotation", errors)) {
            // Angles are given in degrees around x, y and z: [0, 90, 0] becomes about (0, 1.571,
            // 0) radians before the quaternion is made.
            spec->rotation = glm::quat(glm::radians(*euler));
        }
    }
    if (node.contains("scale")) {
        const json& scale = node["scale"];
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (scale.is_number()) {
            if (auto s = ParseValue<float>(scale, pointer + "/scale", errors)) {
                spec->scale = glm::vec3(*s);
            }
        } else {
            spec->scale = ParseValue<glm::vec3>(scale, pointer + "/scale", errors);
        }
    }
    if (node.contains("components")) {
        const json& list = node["components"];
        if (!list.is_array()) {
            errors.Add(pointer + "/components", "expected a list, got " + Describe(list));
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string at = pointer + "/components/" + std::to_string(i);
                const json& entry = list[i];
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                    errors.Add(at, "expected {\"type\": \"ClassName\", ...}");
                    continue;
                }
                const std::string type = entry["type"].get<std::string>();
                const ComponentClass* cls = ComponentRegistry::Instance().Find(type);
                if (cls == nullptr) {
                    errors.Add(at + "/type", "unknown component \"" + type + "\"");
                    continue;
                }
                ComponentSpec component;
                component.cls = cls;
                for (const auto& [field, value] : entry.items()) {
                    if (field == "type") {
                        continue;
                    }
                    const std::string fieldAt = at + "/" + field;
                    const FieldInfo* info = cls->FindField(field);
                    if (info == nullptr) {
                        errors.Add(fieldAt, "unknown field \"" + field + "\" of " + type);
                        continue;
                    }
                    try {
                        // The pointer is stored beside the assignment because a reference can fail
                        // as late as build time, and its message still needs the place in the
                        // file.
                        component.fields.emplace_back(fieldAt, info->parse(value));
                    } catch (const DataError& e) {
                        // For the fourth item of a list field "slots" in the first component, the
                        // pointer ends in "/components/0/slots/3".
                        errors.Add(fieldAt + e.subPointer, e.what());
                    }
                }
                spec->components.push_back(std::move(component));
            }
        }
    }
    if (node.contains("children")) {
        const json& list = node["children"];
        if (!list.is_array()) {
            errors.Add(pointer + "/children", "expected a list, got " + Describe(list));
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                spec->children.push_back(
                    ParseObject(list[i], pointer + "/children/" + std::to_string(i), errors, ids));
            }
        }
    }
    return spec;
}

// The pointer of the first value nested deeper than kMaxNesting, or none. The walk keeps its
// own stack: the document may be deeper than the program's.
std::optional<std::string> TooDeep(const json& root) {
    struct Place {
        const json* value;
        std::string pointer;
        int depth;
    };
    std::vector<Place> places = {{&root, "", 0}};
    while (!places.empty()) {
        Place place = std::move(places.back());
        places.pop_back();
        // The root is depth 0, so a value at depth 64 passes and one at 65 is refused.
        if (place.depth > kMaxNesting) {
            return place.pointer;
        }
        if (place.value->is_object()) {
            for (const auto& [key, value] : place.value->items()) {
                places.push_back({&value, place.pointer + "/" + key, place.depth + 1});
            }
        } else if (place.value->is_array()) {
            for (size_t i = 0; i < place.value->size(); ++i) {
                places.push_back(
                    {&(*place.value)[i], place.pointer + "/" + std::to_string(i), place.depth + 1});
            }
        }
    }
    return std::nullopt;
}

bool ParseJson(const std::string& text, const std::string& file, json* out,
               std::vector<std::string>* errors) {
    const auto refuse = [&](const std::string& line) {
        if (errors != nullptr) {
            errors->push_back(line);
        }
        return false;
    };
    // Text can arrive without having been read from disk by LoadDirectory, so the limit is checked
    // here as well. Exactly 16777216 bytes still pass.
    if (text.size() > kMaxFileBytes) {
        return refuse(file + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                      " MB; a scene file holds objects and templates, not data in bulk");
    }
    try {
        *out = json::parse(text);
    } catch (const json::exception& e) {
        return refuse(file + ": not valid JSON: " + e.what());
    }
    if (const std::optional<std::string> deep = TooDeep(*out)) {
        *out = json();
        return refuse(file + ": " + *deep + ": nested deeper than " + std::to_string(kMaxNesting) +
                      " levels");
    }
    return true;
}

}  // namespace

// Builds one object tree: first every object and component, then every field, so
// references may point forwards. Template copies are built whole in a scope of their own.
class TreeBuilder : public ResolveContext {
public:
    // withinTemplate: the template this tree is a copy of, when it is one.
    TreeBuilder(World& world, const std::map<std::string, std::shared_ptr<const ObjectSpec>>& specs,
                const std::map<std::string, PrefabRef>& templates, std::vector<std::string>* errors,
                const std::string& withinTemplate = "")
        : world_(world),
          specs_(specs),
          templates_(templates),
          errors_(errors),
          expansion_(&ownExpansion_) {
        // Starting the chain with the template's own name lets Create catch a template that
        // includes itself at the first reappearance, not one round later.
        if (!withinTemplate.empty()) {
            ownExpansion_.templates.push_back(withinTemplate);
        }
    }

    // Builds the object and everything below it, and queues components in pending_ without setting
    // their fields; ResolveAll must follow once the tree is complete. Where a template cannot be
    // used, it reports the failure and puts a plain object in its place, so the rest is still
    // built and its errors are found too.
    SceneObject* Create(const ObjectSpec& spec, Transform* parent) {
        SceneObject* object = nullptr;
        file_ = spec.file;
        // The count is shared with the template copies inside this tree. A use of a template that
        // is found counts twice, once for the object naming it and once for the template's root,
        // although both end as one object. A count of 50000 is still built in full.
        if (++expansion_->objects > kMaxObjectsPerBuild) {
            // Reported once per tree. From here on each object is created bare, without children
            // or components, which stops the growth.
            if (!expansion_->tooMany) {
                expansion_->tooMany = true;
                Fail(spec.pointer, "the tree grows past " + std::to_string(kMaxObjectsPerBuild) +
                                       " objects; do templates include each other too often?");
            }
            return world_.CreateObject(spec.name.value_or("Object"), parent);
        }
        if (!spec.templateName.empty()) {
            auto found = specs_.find(spec.templateName);
            std::vector<std::string>& chain = expansion_->templates;
            // While "b" is being copied inside "a", a use of "a" is found in the chain and
            // refused; copying it would start the same round again.
            const bool circular =
                std::find(chain.begin(), chain.end(), spec.templateName) != chain.end();
            if (found == specs_.end() || circular ||
                static_cast<int>(chain.size()) >= kMaxTemplateDepth) {
                Fail(spec.pointer + "/template",
                     found == specs_.end() ? "no template named \"" + spec.templateName + "\""
                     : circular ? "the template \"" + spec.templateName + "\" includes itself (" +
                                      Circle(spec.templateName) + ")"
                                : "templates nest too deeply at \"" + spec.templateName + "\"");
                object = world_.CreateObject(spec.name.value_or(spec.templateName), parent);
            } else {
                // The name stays on the chain only while its copy is built, so two uses of one
                // template side by side are not taken for a circle. The inner builder has its own
                // ids, so those two copies may hold the same id and each refers to its own
                // objects.
                chain.push_back(spec.templateName);
                TreeBuilder inner(*this);
                object = inner.Create(*found->second, parent);
                // The copy's fields are applied now, before this tree's pending ones, so that
                // values given at the place of use overwrite the template's.
                inner.ResolveAll();
                // The messages are already in the shared error list; the count is added so that a
                // failure inside a copy also fails the outer build.
                failures_ += inner.failures_;
                chain.pop_back();
            }
            file_ = spec.file;
            if (spec.name) {
                object->SetName(*spec.name);
            }
        } else {
            object = world_.CreateObject(spec.name.value_or("Object"), parent);
        }
        // These steps follow the copying, so a value given here replaces the template's and one
        // left out keeps it.
        if (spec.tag) {
            object->SetTag(*spec.tag);
        }
        Transform& t = object->transform();
        if (spec.position) {
            t.SetLocalPosition(*spec.position);
        }
        if (spec.rotation) {
            t.SetLocalRotation(*spec.rotation);
        }
        if (spec.scale) {
            t.SetLocalScale(*spec.scale);
        }
        if (spec.active) {
            object->SetActive(*spec.active);
        }
        // For a template copy the id names its root; ids inside the copy stay with the inner
        // builder and cannot be reached from this tree.
        if (!spec.id.empty()) {
            ids_[spec.id] = object;
        }
        for (const ComponentSpec& component : spec.components) {
            Component* target = nullptr;
            if (!spec.templateName.empty()) {
                // An entry on a template use changes the copy's existing component of that class,
                // and a new one is added only when there is none. If the template already has a
                // Qmanager, listing Qmanager with "slots" rewrites that field and leaves the
                // others as they were.
                target = component.cls->firstOn(*object);
            }
            if (target == nullptr) {
                target = object->AddComponent(component.cls->create());
            }
            // The second member points into spec, so the spec must stay alive and unchanged until
            // ResolveAll has run.
            pending_.push_back({target, &component, spec.file});
        }
        // At a template use these are added to the children the template brought.
        for (const auto& child : spec.children) {
            Create(*child, &object->transform());
        }
        return object;
    }

    // Applies the queued fields in the order their components were queued. Assignments look up
    // references through this builder, so running it before the last Create would miss objects
    // made later. The queue is then emptied, and a second call applies nothing.
    void ResolveAll() {
        for (const Pending& p : pending_) {
            file_ = p.file;
            for (const auto& [pointer, apply] : p.spec->fields) {
                apply(*p.component, *this, pointer);
            }
        }
        pending_.clear();
    }

    SceneObject* FindObject(const std::string& id) const override {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }
    PrefabRef FindTemplate(const std::string& name) const override {
        auto it = templates_.find(name);
        return it == templates_.end() ? nullptr : it->second;
    }
    // Relies on file_, which Create and ResolveAll set before anything in them can fail. Without
    // an error list, as in copies made at run time, the line goes to the log.
    void Fail(const std::string& pointer, const std::string& message) override {
        ++failures_;
        const std::string line = file_ + ": " + pointer + ": " + message;
        if (errors_ != nullptr) {
            errors_->push_back(line);
        } else {
            LogError(line);
        }
    }
    int failures() const { return failures_; }

private:
    struct Pending {
        Component* component;
        const ComponentSpec* spec;
        std::string file;
    };
    // Shared by a tree and the template copies inside it.
    struct Expansion {
        std::vector<std::string> templates;  // being copied now, outermost first
        int objects = 0;
        bool tooMany = false;
    };

    // A copy inside this tree: ids and references of its own, the expansion shared.
    explicit TreeBuilder(const TreeBuilder& outer)
        : world_(outer.world_),
          specs_(outer.specs_),
          templates_(outer.templates_),
          errors_(outer.errors_),
          expansion_(outer.expansion_) {}

    // "a -> b -> a": how the templates being copied lead back to name.
    std::string Circle(const std::string& name) const {
        const std::vector<std::string>& chain = expansion_->templates;
        std::string text;
        // Starts at the first appearance of name, leaving out templates that only lead up to the
        // circle: with x, a and b being copied and a named again, the text is "a -> b -> a".
        for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it) {
            text += *it + " -> ";
        }
        return text + name;
    }

    World& world_;
    const std::map<std::string, std::shared_ptr<const ObjectSpec>>& specs_;
    const std::map<std::string, PrefabRef>& templates_;
    std::vector<std::string>* errors_;
    Expansion ownExpansion_;
    // Points to ownExpansion_ in the outermost builder; builders for the copies inside take over
    // the same pointer at whatever depth, so the limits cover the whole tree.
    Expansion* expansion_;
    std::string file_;
    std::map<std::string, SceneObject*> ids_;
    std::vector<Pending> pending_;
    int failures_ = 0;
};

SceneLibrary::SceneLibrary() = default;
SceneLibrary::~SceneLibrary() = default;

// Stores the template only when the text parses, its spec has no errors and the name is new.
// Templates and objects it refers to are not looked up here; Check or the first copy does that.
bool SceneLibrary::AddTemplateText(const std::string& name, const std::string& text,
                                   const std::string& file, std::vector<std::string>* errors) {
    json node;
    if (!ParseJson(text, file, &node, errors)) {
        return false;
    }
    ParseErrors parseErrors(file, errors);
    std::set<std::string> ids;
    std::shared_ptr<const ObjectSpec> spec = ParseObject(node, "", parseErrors, ids);
    if (parseErrors.count() > 0) {
        return false;
    }
    if (templateSpecs_.count(name) != 0) {
        if (errors != nullptr) {
            errors->push_back(file + ": a template named \"" + name + "\" exists already");
        }
        return false;
    }
    // The spec is shared by this map and the builder function below. That function also captures
    // this, so the library must stay alive and at the same address for as long as its prefabs are
    // used.
    templateSpecs_[name] = spec;
    // The copy's builder looks the library up when called, so templates may name each
    // other in any order.
    templates_[name] =
        std::make_shared<Prefab>(name, [this, spec, name](World& world, Transform* parent) {
            TreeBuilder builder(world, templateSpecs_, templates_, nullptr, name);
            SceneObject* root = builder.Create(*spec, parent);
            builder.ResolveAll();
            return root;
        });
    return true;
}

bool SceneLibrary::AddSceneText(const std::string& text, const std::string& file,
                                std::vector<std::string>* errors) {
    json node;
    if (!ParseJson(text, file, &node, errors)) {
        return false;
    }
    ParseErrors parseErrors(file, errors);
    if (!node.is_object()) {
        parseErrors.Add("", "expected a scene object {\"objects\": [...]}");
        return false;
    }
    for (const auto& [key, value] : node.items()) {
        if (key != "objects" && key != "templates" && key != "name") {
            parseErrors.Add("/" + key, "unknown key \"" + key + "\"");
        }
    }
    auto scene = std::make_unique<Scene>();
    scene->file = file;
    std::set<std::string> ids;
    if (!node.contains("objects") || !node["objects"].is_array()) {
        parseErrors.Add("/objects", "expected a list of objects");
    } else {
        const json& objects = node["objects"];
        for (size_t i = 0; i < objects.size(); ++i) {
            scene->roots.push_back(
                ParseObject(objects[i], "/objects/" + std::to_string(i), parseErrors, ids));
        }
    }
    if (node.contains("templates")) {
        const json& inline_templates = node["templates"];
        if (!inline_templates.is_object()) {
            parseErrors.Add("/templates", "expected {\"name\": {...}}");
        } else if (parseErrors.count() == 0) {
            // Reached only when the objects were read without error. Each template is written back
            // to text and sent through AddTemplateText, so it meets the same checks as one from a
            // file. For "lamp" in gym.json, its errors name "gym.json#/templates/lamp".
            for (const auto& [name, value] : inline_templates.items()) {
                if (!AddTemplateText(name, value.dump(), file + "#/templates/" + name, errors)) {
                    parseErrors.Add("/templates/" + name, "template not added");
                }
            }
        }
    }
    if (parseErrors.count() > 0) {
        return false;
    }
    scenes_.push_back(std::move(scene));
    return true;
}

// Reads templates, then scenes, and goes on after a failure so that one run reports many problems.
// Check runs only when everything loaded; otherwise a template file that failed would be reported
// again wherever it is used.
bool SceneLibrary::LoadDirectory(const std::string& directory,
                                 const std::vector<std::string>& sceneFiles,
                                 std::vector<std::string>* errors) {
    namespace fs = std::filesystem;
    bool ok = true;
    const fs::path templateDir = fs::path(directory) / "templates";
    std::error_code ec;
    // A missing templates folder is no error: the overload taking ec returns false and does not
    // throw.
    if (fs::is_directory(templateDir, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(templateDir, ec)) {
            if (entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
        // Directory iteration has no fixed order; sorting keeps the messages in the same order
        // from run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::string text;
            // Messages show only the last part of the directory: "data/gym" and lamp.json give
            // "gym/templates/lamp.json".
            const std::string shown =
                (fs::path(directory).filename() / "templates" / path.filename()).string();
            if (!ReadFileUpTo(path.string(), kMaxFileBytes, &text)) {
                errors->push_back(shown + ": cannot be read");
                ok = false;
                continue;
            }
            // The call stands to the left of && so that it still runs when ok is already false.
            ok = AddTemplateText(path.stem().string(), text, shown, errors) && ok;
        }
    }
    for (const std::string& sceneFile : sceneFiles) {
        const fs::path path = fs::path(directory) / sceneFile;
        const std::string shown = (fs::path(directory).filename() / sceneFile).string();
        std::string text;
        if (!ReadFileUpTo(path.string(), kMaxFileBytes, &text)) {
            errors->push_back(shown + ": cannot be read");
            ok = false;
            continue;
        }
        ok = AddSceneText(text, shown, errors) && ok;
    }
    return ok && Check(errors);
}

// Builds each template and each scene once in a throwaway world, which brings out what reading
// alone cannot see: unknown templates, circles, trees that grow too large and references without a
// target. It covers everything added so far, not only the latest files.
bool SceneLibrary::Check(std::vector<std::string>* errors) {
    const size_t before = errors ? errors->size() : 0;
    int failures = 0;
    for (const auto& [name, spec] : templateSpecs_) {
        World::Options options;
        options.becomeCurrent = false;
        // Declared before the batch, so the batch closes while its world still exists.
        World scratch(options);
        World::ConstructionBatch batch(scratch);
        TreeBuilder builder(scratch, templateSpecs_, templates_, errors, name);
        SceneObject* root = builder.Create(*spec, nullptr);
        builder.ResolveAll();
        failures += builder.failures();
        // Done while the batch is still open, so the components of a trial tree do not wake when
        // it closes.
        root->SetActive(false);
    }
    for (const auto& scene : scenes_) {
        World::Options options;
        options.becomeCurrent = false;
        World scratch(options);
        std::vector<std::string> sceneErrors;
        if (!BuildScene(scratch, *scene, &sceneErrors, true)) {
            ++failures;
        }
        if (errors != nullptr) {
            errors->insert(errors->end(), sceneErrors.begin(), sceneErrors.end());
        }
    }
    // The list may hold lines from before this call, so it is compared with its earlier size and
    // not with zero.
    return failures == 0 && (errors == nullptr || errors->size() == before);
}

// One batch and one builder serve all roots, so they share their ids and the object limit. Fields
// wait until the last root exists, which lets an object in the first root refer to one in the
// last.
bool SceneLibrary::BuildScene(World& world, const Scene& scene, std::vector<std::string>* errors,
                              bool hidden) {
    World::ConstructionBatch batch(world);
    TreeBuilder builder(world, templateSpecs_, templates_, errors);
    std::vector<SceneObject*> roots;
    for (const auto& root : scene.roots) {
        roots.push_back(builder.Create(*root, nullptr));
    }
    builder.ResolveAll();
    if (hidden) {
        for (SceneObject* root : roots) {
            root->SetActive(false);
        }
    }
    return builder.failures() == 0;
}

// Returns false for an index out of range before touching the world. After a failed build the
// objects already created stay in the world, and the messages are appended to whatever error
// holds, one per line.
bool SceneLibrary::Build(World& world, int index, std::string* error) {
    if (index < 0 || index >= SceneCount()) {
        if (error != nullptr) {
            *error = "scene " + std::to_string(index) + " does not exist";
        }
        return false;
    }
    std::vector<std::string> errors;
    const bool ok = BuildScene(world, *scenes_[static_cast<size_t>(index)], &errors, false);
    if (!ok && error != nullptr) {
        for (const std::string& line : errors) {
            *error += line + "\n";
        }
    }
    return ok;
}

// Unlike Build, this throws std::out_of_range for a bad index; a negative one becomes a huge
// size_t and is caught the same way.
const std::string& SceneLibrary::SceneFile(int index) const {
    return scenes_.at(static_cast<size_t>(index))->file;
}

PrefabRef SceneLibrary::FindTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

}  // namespace engine
