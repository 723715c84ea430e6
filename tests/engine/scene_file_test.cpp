#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLibrary.h"

namespace {

using testing_support::TestWorld;

// A tiny component with one field of each kind the loader reads.
class Crate : public engine::Component {
public:
    int price = 0;
    float weight = 0;
    std::string label;
    glm::vec3 offset{0};
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Crate> neighbour;
    engine::PrefabRef contents;
    std::vector<int> steps;
    int opened = 0;

    void Open() { ++opened; }
    void OpenBy(int amount) { opened += amount; }
};

class Lid : public engine::Component {
public:
    engine::BoundCall onClose;
};

}  // namespace

PUMPWICK_COMPONENT(Crate, [](auto& c) {
    c.field("price", &Crate::price)
        .field("weight", &Crate::weight)
        .field("label", &Crate::label)
        .field("offset", &Crate::offset)
        .field("target", &Crate::target)
        .field("neighbour", &Crate::neighbour)
        .field("contents", &Crate::contents)
        .field("steps", &Crate::steps)
        .op("Open", &Crate::Open)
        .op("OpenBy", &Crate::OpenBy);
})
PUMPWICK_COMPONENT(Lid, [](auto& c) { c.field("onClose", &Lid::onClose); })

namespace {

const char* kTemplate = R"({"name": "Bill", "components": [{"type": "Crate", "price": 10}]})";

TEST(SceneFiles, FieldsReferencesAndTemplatesResolve) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    ASSERT_TRUE(library.AddTemplateText("bill", kTemplate, "templates/bill.json", &errors));
    const char* scene = R"({"objects": [
        {"id": "a", "name": "A", "tag": "Queue", "position": [1, 2, 3], "components": [
            {"type": "Crate", "price": 100, "weight": 2.5, "label": "Lv 3 ", "offset": [0, 0.3, 0],
             "target": "@b/Inner", "neighbour": "@b", "contents": "#bill", "steps": [1, 2, 3]}]},
        {"id": "b", "name": "B", "components": [{"type": "Crate"},
                                                {"type": "Lid", "onClose": {"call": "@a:Crate.OpenBy", "arg": 2}}],
         "children": [{"name": "Inner"}]},
        {"id": "c", "template": "#bill", "name": "Copy", "components": [{"type": "Crate", "price": 7}]}
    ]})";
    ASSERT_TRUE(library.AddSceneText(scene, "scenes/test.json", &errors));
    ASSERT_TRUE(library.Check(&errors)) << (errors.empty() ? "" : errors.front());

    TestWorld world;
    world.SetSceneSource(&library);
    ASSERT_TRUE(world.LoadScene(0));
    engine::SceneObject* a = world.Find("A");
    engine::SceneObject* b = world.Find("B");
    ASSERT_NE(a, nullptr);
    const Crate* crate = a->GetComponent<Crate>();
    EXPECT_EQ(crate->price, 100);
    EXPECT_FLOAT_EQ(crate->weight, 2.5f);
    EXPECT_EQ(crate->label, "Lv 3 ");
    EXPECT_EQ(crate->target.get(), &b->transform().Find("Inner")->gameObject());
    EXPECT_EQ(crate->neighbour.get(), b->GetComponent<Crate>());
    ASSERT_TRUE(crate->contents);
    EXPECT_EQ(crate->contents->Prototype<Crate>()->price, 10);
    EXPECT_EQ(crate->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->tag(), "Queue");
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    b->GetComponent<Lid>()->onClose.Invoke();
    EXPECT_EQ(crate->opened, 2);
    EXPECT_EQ(world.Find("Copy")->GetComponent<Crate>()->price, 7);
}

struct BrokenScene {
    const char* what;
    const char* objects;
    const char* expected;
};

class BrokenScenes : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenScenes, FailWithTheFileAndTheJsonPointer) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    const std::string text =
        std::string(R"({"objects": [{"id": "x"}, )") + GetParam().objects + "]}";
    const bool ok =
        library.AddSceneText(text, "scenes/gym.json", &errors) && library.Check(&errors);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind(GetParam().expected, 0), 0u) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScenes,
    ::testing::Values(
        BrokenScene{
            "wrong type", R"({"components": [{"type": "Crate", "price": "100"}]})",
            "scenes/gym.json: /objects/1/components/0/price: expected an integer, got \"100\""},
        BrokenScene{"unknown component", R"({"components": [{"type": "Cratee"}]})",
                    "scenes/gym.json: /objects/1/components/0/type: unknown component \"Cratee\""},
        BrokenScene{
            "unknown field", R"({"components": [{"type": "Crate", "prize": 1}]})",
            "scenes/gym.json: /objects/1/components/0/prize: unknown field \"prize\" of Crate"},
        BrokenScene{
            "dangling reference", R"({"components": [{"type": "Crate", "target": "@nobody"}]})",
            "scenes/gym.json: /objects/1/components/0/target: no object with id \"nobody\""},
        BrokenScene{"missing child", R"({"components": [{"type": "Crate", "target": "@x/Arm"}]})",
                    "scenes/gym.json: /objects/1/components/0/target: \"x\" has no child \"Arm\""},
        BrokenScene{"missing component",
                    R"({"components": [{"type": "Crate", "neighbour": "@x"}]})",
                    "scenes/gym.json: /objects/1/components/0/neighbour: \"x\" has no Crate"},
        BrokenScene{"bad list item", R"({"components": [{"type": "Crate", "steps": [1, 2.5]}]})",
                    "scenes/gym.json: /objects/1/components/0/steps/1: expected an integer"},
        BrokenScene{
            "unknown template", R"({"components": [{"type": "Crate", "contents": "#ghost"}]})",
            "scenes/gym.json: /objects/1/components/0/contents: no template named \"ghost\""},
        BrokenScene{"duplicate id", R"({"id": "x"})",
                    "scenes/gym.json: /objects/1/id: duplicate id"},
        BrokenScene{"unknown operation",
                    R"({"components": [{"type": "Lid", "onClose": "@x:Crate.Shut"}]})",
                    "scenes/gym.json: /objects/1/components/0/onClose: Crate has no operation"}),
    [](const ::testing::TestParamInfo<BrokenScene>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

TEST(SceneFiles, TextThatIsNotJsonNamesTheFile) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    EXPECT_FALSE(library.AddSceneText("{\"objects\": [", "scenes/boot.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("scenes/boot.json: not valid JSON", 0), 0u);
}

}  // namespace
