/*
 * Feeds hand-written JSON scenes and templates to a SceneLibrary and checks either the world built
 * from them or the first error reported. Two small components registered here, Crate and Lid, give
 * the JSON something to fill in. Text goes in through AddTemplateText, AddSceneText or
 * LoadDirectory, and Check then looks at what was added as a whole; the test that builds objects
 * hands the library to a TestWorld after that. Failing cases compare the error text from its
 * start, so the file name, the JSON pointer and the wording are all part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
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
    // The default has to satisfy the Positive rule it is registered with below; scenes here leave
    // "every" out and rely on it.
    float every = 1;  // seconds between two openings
    // Not registered as a field, so JSON cannot set it; a count above 0 shows that an operation
    // really ran.
    int opened = 0;

    void Open() { ++opened; }
    void OpenBy(int amount) { opened += amount; }
};

// Holds a call that the scene text binds to an operation on another object, so a test can fire it
// by hand.
class Lid : public engine::Component {
public:
    engine::BoundCall onClose;
};

}  // namespace

// The strings are the names that scene text uses, for keys such as "price" and for operations such
// as "@a:Crate.OpenBy". The expected errors below quote them too, so a rename here must be carried
// into the JSON and the messages.
PUMPWICK_COMPONENT(Crate, [](auto& c) {
    c.field("price", &Crate::price)
        .field("weight", &Crate::weight)
        .field("label", &Crate::label)
        .field("offset", &Crate::offset)
        .field("target", &Crate::target)
        .field("neighbour", &Crate::neighbour)
        .field("contents", &Crate::contents)
        .field("steps", &Crate::steps)
        .field("every", &Crate::every, engine::FieldRule::Positive)
        .op("Open", &Crate::Open)
        .op("OpenBy", &Crate::OpenBy);
})
PUMPWICK_COMPONENT(Lid, [](auto& c) { c.field("onClose", &Lid::onClose); })

namespace {

// Price 10 differs from Crate's default of 0 and from the 100 and 7 in the scene, so each price
// check shows where its value came from.
const char* kTemplate = R"({"name": "Bill", "components": [{"type": "Crate", "price": 10}]})";

TEST(SceneFiles, FieldsReferencesAndTemplatesResolve) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    ASSERT_TRUE(library.AddTemplateText("bill", kTemplate, "templates/bill.json", &errors));
    // Object "a" points at "b" before "b" is listed, and the Lid on "b" points back at "a", so
    // references have to resolve whichever way round the objects stand. "c" takes its Crate from
    // the template and overrides the price.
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

    // Declared after the library, so it is destroyed first and the pointer given to SetSceneSource
    // stays valid for the world's whole life.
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
    // The same "@" notation gives different things by field type: "@b/Inner" in an object
    // reference is the child itself, while "@b" in a Crate reference is the Crate on that object.
    EXPECT_EQ(crate->target.get(), &b->transform().Find("Inner")->gameObject());
    EXPECT_EQ(crate->neighbour.get(), b->GetComponent<Crate>());
    ASSERT_TRUE(crate->contents);
    EXPECT_EQ(crate->contents->Prototype<Crate>()->price, 10);
    EXPECT_EQ(crate->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->tag(), "Queue");
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    b->GetComponent<Lid>()->onClose.Invoke();
    // The bound argument arrives: OpenBy(2) takes the count from 0 to 2, where Open would have
    // left 1.
    EXPECT_EQ(crate->opened, 2);
    EXPECT_EQ(world.Find("Copy")->GetComponent<Crate>()->price, 7);
}

// One failing scene: "objects" is JSON put in after a bare object "x", and "expected" is how the
// first error must begin.
struct BrokenScene {
    const char* what;
    const char* objects;
    const char* expected;
};

class BrokenScenes : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenScenes, FailWithTheFileAndTheJsonPointer) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    // "x" takes index 0, so the case's own object is /objects/1 in the expected pointers. "x" has
    // an id and nothing else, which is what the missing child, missing component and duplicate id
    // cases depend on.
    const std::string text =
        std::string(R"({"objects": [{"id": "x"}, )") + GetParam().objects + "]}";
    // Either stage may refuse the scene. Check is skipped when adding already failed, so the first
    // error comes from the stage that refused.
    const bool ok =
        library.AddSceneText(text, "scenes/gym.json", &errors) && library.Check(&errors);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(errors.empty());
    // Searching backwards from position 0 can match at the start alone, so this is a "starts with"
    // test; anything after the expected text is left open.
    EXPECT_EQ(errors.front().rfind(GetParam().expected, 0), 0u) << errors.front();
}

// The integer cases sit just outside a range: 18446744073709551615 is the largest unsigned 64-bit
// value, which would turn into an acceptable -1 if narrowed carelessly, and -2147483649 is one
// below the smallest int.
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
        BrokenScene{"integer past its range",
                    R"({"components": [{"type": "Crate", "price": 18446744073709551615}]})",
                    "scenes/gym.json: /objects/1/components/0/price: expected an integer from "
                    "-2147483648 to 2147483647, got 18446744073709551615"},
        BrokenScene{"integer below its range",
                    R"({"components": [{"type": "Crate", "steps": [1, -2147483649]}]})",
                    "scenes/gym.json: /objects/1/components/0/steps/1: expected an integer from "
                    "-2147483648 to 2147483647, got -2147483649"},
        BrokenScene{"zero interval", R"({"components": [{"type": "Crate", "every": 0}]})",
                    "scenes/gym.json: /objects/1/components/0/every: expected a number above 0, "
                    "got 0"},
        BrokenScene{"negative interval", R"({"components": [{"type": "Crate", "every": -0.5}]})",
                    "scenes/gym.json: /objects/1/components/0/every: expected a number above 0, "
                    "got -0.5"},
        BrokenScene{"duplicate id", R"({"id": "x"})",
                    "scenes/gym.json: /objects/1/id: duplicate id"},
        BrokenScene{"unknown operation",
                    R"({"components": [{"type": "Lid", "onClose": "@x:Crate.Shut"}]})",
                    "scenes/gym.json: /objects/1/components/0/onClose: Crate has no operation"}),
    [](const ::testing::TestParamInfo<BrokenScene>& info) {
        // Test names may not contain spaces, so "wrong type" becomes "wrong_type". The
        // descriptions must stay distinct, because duplicate names are rejected.
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

// Objects nested n deep, each the only child of the one above.
std::string NestedObjects(int depth) {
    // Depth 1 gives {"objects": [{"children": [{}]}]}: as many wrappers as the depth, around one
    // empty innermost object.
    std::string text = R"({"objects": [)";
    for (int level = 0; level < depth; ++level) {
        text += R"({"children": [)";
    }
    text += "{}";
    for (int level = 0; level < depth; ++level) {
        text += "]}";
    }
    return text + "]}";
}

// A Crate whose "steps" is lists within lists: depth 2 gives [[]], with no number inside.
std::string NestedLists(int depth) {
    return R"({"objects": [{"components": [{"type": "Crate", "steps": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}]}]}";
}

// A template whose children are copies of the next template, copies times over.
std::string Including(const std::string& next, int copies) {
    // The name is given without its "#". Including("b", 2) gives two children, both {"template":
    // "#b"}, with the comma put before the second.
    std::string children;
    for (int copy = 0; copy < copies; ++copy) {
        children += std::string(copy == 0 ? "" : ", ") + R"({"template": "#)" + next + "\"}";
    }
    return R"({"name": "Part", "children": [)" + children + "]}";
}

// Scene files are bounded before they are built: nesting, size and the objects that
// templates multiply into. Each refusal names the file and the JSON pointer.
TEST(SceneFiles, DeepLargeOrSelfMultiplyingFilesAreRefusedWithTheirPointer) {
    // The pointer must stop at the 65th step: /objects/0 is 2, 31 times /children/0 adds 62, and
    // the final /children makes 65. For the list, /objects/0/components/0/steps is 5 and 60 times
    // /0 completes the 65. A change to the limit means changing both loop counts.
    std::string deepPointer = "/objects/0";
    for (int level = 0; level < 31; ++level) {
        deepPointer += "/children/0";
    }
    std::string listPointer;
    for (int level = 0; level < 60; ++level) {
        listPointer += "/0";
    }
    const struct {
        const char* what;
        std::string scene;
        std::string expected;
    } cases[] = {
        {"objects 10000 deep", NestedObjects(10000),
         "scenes/deep.json: " + deepPointer + "/children: nested deeper than 64 levels"},
        {"a list 100000 deep in a field", NestedLists(100000),
         "scenes/deep.json: /objects/0/components/0/steps" + listPointer +
             ": nested deeper than 64 levels"},
        {"a file of 17 MB", R"({"objects": [], "name": ")" + std::string(17u << 20, 'x') + "\"}",
         "scenes/deep.json: larger than 16 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneLibrary library;
        std::vector<std::string> errors;
        EXPECT_FALSE(library.AddSceneText(c.scene, "scenes/deep.json", &errors));
        // Exactly one error, even though thousands of deeper levels break the limit as well.
        ASSERT_EQ(errors.size(), 1u);
        // The message is cut to 400 characters so that a failure does not flood the log.
        EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0].substr(0, 400);
    }
}

// Covers a direct cycle, a cycle through two templates, and a chain without a cycle that merely
// multiplies. In the chain, t0 down to t4 makes 1 + 10 + 100 + 1000 + 10000 = 11111 objects, and
// the 100000 copies of t5 pass the limit of 50000; built in full it would reach a thousand million
// leaves.
TEST(SceneFiles, TemplatesThatIncludeThemselvesOrMultiplyWithoutEndAreRefused) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> templates;  // name, text
        std::string expected;
    } cases[] = {
        {"a template that includes itself three times",
         {{"part", Including("part", 3)}},
         "templates/part.json: /children/0/template: the template \"part\" includes itself "
         "(part -> part)"},
        {"two templates that include each other",
         {{"a", Including("b", 1)}, {"b", Including("a", 1)}},
         "templates/b.json: /children/0/template: the template \"a\" includes itself (a -> b -> "
         "a)"},
        {"ten templates that each include the next ten times",
         {{"t0", Including("t1", 10)},
          {"t1", Including("t2", 10)},
          {"t2", Including("t3", 10)},
          {"t3", Including("t4", 10)},
          {"t4", Including("t5", 10)},
          {"t5", Including("t6", 10)},
          {"t6", Including("t7", 10)},
          {"t7", Including("t8", 10)},
          {"t8", Including("t9", 10)},
          {"t9", R"({"name": "Leaf"})"}},
         ": the tree grows past 50000 objects; do templates include each other too often?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneLibrary library;
        std::vector<std::string> errors;
        for (const auto& [name, text] : c.templates) {
            // Adding must succeed even when a template names itself or one not added yet, since
            // the includes are judged by Check once all of them are in.
            ASSERT_TRUE(library.AddTemplateText(name, text, "templates/" + name + ".json", &errors))
                << errors.front();
        }
        EXPECT_FALSE(library.Check(&errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].rfind("templates/", 0), 0u) << errors[0];
        // Searched for anywhere, because the multiplying case does not fix which template the
        // error points at; the line above still demands a template file at the start.
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

// A scene is read from its folder whole, and one past the size limit only far enough to be
// refused; what cannot be read is named.
TEST(SceneFiles, FilesInAFolderAreRefusedByNameWhenTooLargeOrUnreadable) {
    const struct {
        const char* what;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*make)(const std::filesystem::path& scene);
        const char* expected;
    } cases[] = {
        {"a file of 17 MB",
         [](const std::filesystem::path& scene) {
             // The stream is a temporary, so the file is flushed and closed when this statement
             // ends, before the library reads it.
             std::ofstream(scene) << R"({"objects": [], "name": ")" << std::string(17u << 20, 'x')
                                  << "\"}";
         },
         "/boot.json: larger than 16 MB"},
        {"a folder where the file should be",
         [](const std::filesystem::path& scene) { std::filesystem::create_directory(scene); },
         "/boot.json: cannot be read"},
        {"no file", [](const std::filesystem::path&) {}, "/boot.json: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the "no file" case does not find a boot.json left by an
        // earlier one.
        testing_support::TempDir dir;
        c.make(dir.path() / "boot.json");
        engine::SceneLibrary library;
        std::vector<std::string> errors;
        EXPECT_FALSE(library.LoadDirectory(dir.path().string(), {"boot.json"}, &errors));
        ASSERT_FALSE(errors.empty());
        // Errors name the file by the folder's last part, as in "folder/boot.json", and not by its
        // full path.
        const std::string shown = dir.path().filename().string() + c.expected;
        EXPECT_EQ(errors[0].rfind(shown, 0), 0u) << errors[0].substr(0, 400);
    }
}

TEST(SceneFiles, TextThatIsNotJsonNamesTheFile) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    // The text breaks off inside the array. What follows "not valid JSON" in the message is not
    // compared.
    EXPECT_FALSE(library.AddSceneText("{\"objects\": [", "scenes/boot.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("scenes/boot.json: not valid JSON", 0), 0u);
}

}  // namespace
