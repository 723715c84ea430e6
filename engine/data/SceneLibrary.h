#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Prefab.h"
#include "engine/scene/World.h"

namespace engine {

struct ObjectSpec;

// The scene files of the game and the templates they use. Everything is read and
// checked up front: a scene with any error (every one names its file and JSON pointer)
// is never started.
class SceneLibrary : public SceneSource {
public:
    SceneLibrary();
    ~SceneLibrary() override;

    // Reads every scenes/templates/*.json (one template each, named by its file) and
    // the listed scene files, in order: scene index 0 is the first.
    bool LoadDirectory(const std::string& directory, const std::vector<std::string>& sceneFiles,
                       std::vector<std::string>* errors);
    // A template or a scene given as text (tests, the fuzzer); `file` names it in errors.
    bool AddTemplateText(const std::string& name, const std::string& text, const std::string& file,
                         std::vector<std::string>* errors);
    bool AddSceneText(const std::string& text, const std::string& file,
                      std::vector<std::string>* errors);
    // Builds every template and scene once, hidden, in a scratch world, so that
    // references that do not resolve are found before anything starts.
    bool Check(std::vector<std::string>* errors);

    PrefabRef FindTemplate(const std::string& name) const;

    int SceneCount() const override { return static_cast<int>(scenes_.size()); }
    bool Build(World& world, int index, std::string* error) override;
    const std::string& SceneFile(int index) const;

private:
    struct Scene;
    bool BuildScene(World& world, const Scene& scene, std::vector<std::string>* errors,
                    bool hidden);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::map<std::string, std::shared_ptr<const ObjectSpec>> templateSpecs_;
    std::map<std::string, PrefabRef> templates_;
};

}  // namespace engine
