// Authored data: scenes and templates from JSON, field reading and writing, resource paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/JsonFields.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"

using namespace murkwell;
namespace fs = std::filesystem;

namespace {

// --- components used by the fixture files ---------------------------------------------------------

class TestMover : public ComponentOf<TestMover> {
 public:
  // Files pick the component by this string, as in {"type": "TestMover"}, and error messages quote
  // it back, so the JSON written by the tests and the expected texts depend on it.
  static constexpr const char* kTypeName = "TestMover";
  // The order of these calls is visible: the "unknown field" case in kBadObjects expects the list
  // "Speed Limit Target Follow Anchor". Adding, renaming or reordering a field means changing that
  // expected text too.
  void DeclareFields(FieldVisitor& f) override {
    f.Field("Speed", Speed);
    f.Field("Limit", Limit);
    f.Field("Target", Target);
    f.Field("Follow", Follow);
    f.Field("Anchor", Anchor);
  }
  float Speed = 1;
  std::int32_t Limit = 0;
  Ref<GameObject> Target;
  // Typed as the base component, so a TestFastMover fits as well. The malformed cases use this
  // field for references whose object lacks a fitting component.
  Ref<TestMover> Follow;
  Ref<Transform> Anchor;
};

// The second template argument names the base component. That relation lets a Ref<TestMover> or a
// search for TestMover accept this type, which the reference test relies on.
class TestFastMover final : public ComponentOf<TestFastMover, TestMover> {
 public:
  static constexpr const char* kTypeName = "TestFastMover";
  void DeclareFields(FieldVisitor& f) override {
    // The base call keeps Speed, Limit and the references readable on the derived type. Without it
    // the scene's Speed for this component would be an unknown field.
    TestMover::DeclareFields(f);
    f.Field("Boost", Boost);
  }
  float Boost = 1;
};

enum class TestSize : std::int32_t { Small = 0, Normal = 1, Big = 2 };
// The unnamed parameter serves to select the overload by type. The pair gives the lowest and
// highest enumerator, 0 and 2 here, so an enumerator added after Big has to move the upper bound.
constexpr EnumBounds<TestSize> FieldBounds(TestSize) { return {TestSize::Small, TestSize::Big}; }

// A plain struct rather than a component: it has no type name and no registration, and
// DeclareFields is not virtual. It is used both as a single member and as a list element, so paths
// go through it, as in /components/0/Main/Slt.
struct TestRow {
  std::int32_t Slot = 0;
  float Offset = 0;
  std::vector<std::string> Sprites;
  void DeclareFields(FieldVisitor& f) {
    f.Field("Slot", Slot);
    f.Field("Offset", Offset);
    f.Field("Sprites", Sprites);
  }
};

// One field of every kind a component can declare.
class TestEveryField final : public ComponentOf<TestEveryField> {
 public:
  static constexpr const char* kTypeName = "TestEveryField";
  // The names given here are the JSON keys. The round-trip test compares the written tree with
  // templates/Test/EveryField.json, so a kind of field added here needs a value in that file and
  // an expectation in the test.
  void DeclareFields(FieldVisitor& f) override {
    f.Field("Flag", Flag);
    f.Field("Count", Count);
    f.Field("Speed", Speed);
    f.Field("Label", Label);
    f.Field("Size", Size);
    f.Field("Offset", Offset);
    f.Field("Home", Home);
    f.Field("Tint", Tint);
    f.Field("Bubble", Bubble);
    f.Field("Sound", Sound);
    f.Field("Partner", Partner);
    f.Field("Mover", Mover);
    f.Field("Main", Main);
    f.Field("Weights", Weights);
    f.Field("Rows", Rows);
    f.Field("Friends", Friends);
    f.Field("Flags", Flags);
    f.Field("Grid", Grid);
  }
  bool Flag = false;
  std::int32_t Count = 0;
  float Speed = 0;
  std::string Label;
  TestSize Size = TestSize::Small;
  Vector2 Offset;
  Vector3 Home;
  Color Tint;
  // Holds a path and looks the template up through Get(), unlike the Ref members, which point at
  // objects in the same file.
  TemplateRef Bubble;
  ResourcePath Sound;
  Ref<GameObject> Partner;
  Ref<TestMover> Mover;
  TestRow Main;
  std::vector<float> Weights;
  std::vector<TestRow> Rows;
  std::vector<Ref<GameObject>> Friends;
  // std::vector<bool> packs its elements and hands out proxies instead of bool&, so it can't be
  // read through a plain element reference as the other lists can. That makes it worth a field of
  // its own.
  std::vector<bool> Flags;
  // A list of lists checks that reading and writing nest. The fixture includes an empty inner
  // list, which must survive as an element.
  std::vector<std::vector<std::int32_t>> Grid;
};

// A component type has to be registered before a file can name it. A name without a registration,
// such as "TestMovr" in the malformed cases, is reported as an unknown component type.
MURKWELL_REGISTER_COMPONENT(TestMover);
MURKWELL_REGISTER_COMPONENT(TestFastMover);
MURKWELL_REGISTER_COMPONENT(TestEveryField);

// The read-only fixture tree, located by a path the build supplies. Tests that need to write files
// switch to a scratch folder instead of adding to this one.
const fs::path kFixtures = fs::path(MURKWELL_TEST_DATA_DIR) / "assets";

// Creates missing parent folders first, because an ofstream doesn't. An existing file is replaced.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // next load sees the whole text.
  std::ofstream(file) << text;
}

// Throws instead of returning null, so a wrong name ends the test with that name in the message
// and callers can chain on the reference.
GameObject& Child(const GameObject& parent, const std::string& name) {
  Transform* t = parent.transform().Find(name);
  if (!t) throw std::runtime_error("no child " + name);
  return t->gameObject();
}

std::vector<TestMover*> Movers(const GameObject& go) { return go.GetComponents<TestMover>(); }

// Counts log entries of exactly this level that contain the text; an entry counts once even if the
// text occurs in it twice. It serves the tests where a message must appear a given number of
// times, not merely appear.
int CountLines(const LogCapture& log, LogLevel level, const std::string& text) {
  int n = 0;
  for (const auto& line : log.lines)
    if (line.level == level && line.text.find(text) != std::string::npos) ++n;
  return n;
}

// Assets come from the fixtures, or from a scratch folder named "assets" for files a test writes.
class DataTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the engine in h is new each time and needs
  // its scene loading installed again, after the folders are set.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "murkwell-data-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer, and afterwards
    // pattern holds the name of the created folder. On failure the ASSERT leaves SetUp before any
    // path is derived from it.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    SetAssetsDir(kFixtures);
    // Nothing exists at this path yet; a test that wants generated files creates them through
    // WriteFile.
    SetGeneratedDir(scratch_ / "generated");
    InstallAssetScenes(h.engine());
  }
  // The two roots and the template cache live outside the fixture object and would otherwise carry
  // over. The malformed cases, for instance, write a different templates/Case.json for each row
  // under the same name.
  void TearDown() override {
    SetAssetsDir({});
    SetGeneratedDir({});
    Resources::Clear();
    // With an error_code remove_all reports failure there instead of throwing, so a leftover
    // temporary file doesn't fail the test.
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }
  // The folder must be called "assets", since the expected messages start with "assets/scenes/" or
  // "assets/templates/". From this call on, lookups no longer see the fixtures; a scene that is
  // already loaded stays as it was built.
  fs::path UseScratchAssets() {
    fs::path root = scratch_ / "assets";
    fs::create_directories(root);
    SetAssetsDir(root);
    return root;
  }
  // Looks in the scene that is active at the moment of the call and throws when the name is
  // absent, like Child.
  GameObject& Root(const std::string& name) {
    for (GameObject* go : h.engine().activeScene().GetRootGameObjects())
      if (go->name() == name) return *go;
    throw std::runtime_error("no root " + name);
  }

  Harness h;
  fs::path scratch_;
};

}  // namespace

// --- scenes ----------------------------------------------------------------------------------------

TEST_F(DataTest, SceneBuildsNestedChildrenWithTheirSettings) {
  ASSERT_TRUE(h.engine().LoadSceneNow("Nested"));
  EXPECT_EQ(h.engine().activeScene().name(), "Nested");
  // The two roots are Stage and Watcher. The ASSERT matters because the lines below go on to use
  // the objects.
  ASSERT_EQ(h.engine().activeScene().GetRootGameObjects().size(), 2u);

  GameObject& stage = Root("Stage");
  EXPECT_EQ(stage.tag(), "GameController");
  EXPECT_EQ(stage.layer(), 3);
  EXPECT_EQ(stage.transform().localPosition(), Vector3(1, 2, 0));
  EXPECT_EQ(stage.transform().localScale(), Vector3(2, 2, 1));  // [x, y] keeps z
  ASSERT_EQ(stage.children().size(), 2u);
  EXPECT_EQ(stage.children()[0]->name(), "Player");
  EXPECT_EQ(stage.children()[1]->name(), "PlayerShield");

  GameObject& player = Child(stage, "Player");
  auto* fast = player.GetComponent<TestFastMover>();
  ASSERT_NE(fast, nullptr);
  // Speed is declared by the base class and Boost by the derived one, so the pair shows that both
  // sets of fields were read into one component.
  EXPECT_FLOAT_EQ(fast->Speed, 9);
  EXPECT_FLOAT_EQ(fast->Boost, 2);

  GameObject& mouth = Child(player, "Mouth");
  // Mouth is switched off by itself. Its parent stays active, since inactivity passes down the
  // tree and not up.
  EXPECT_FALSE(mouth.activeSelf());
  EXPECT_TRUE(player.activeInHierarchy());
  EXPECT_EQ(mouth.transform().position(), Vector3(2, 2, 0));  // 1 + 0.5 x 2
  // Two components of one type may sit on the same object. They are told apart by index, and their
  // enabled flags are read separately.
  ASSERT_EQ(Movers(mouth).size(), 2u);
  EXPECT_FALSE(Movers(mouth)[0]->enabled());
  EXPECT_TRUE(Movers(mouth)[1]->enabled());
}

TEST_F(DataTest, ReferencesPointAtTheRightObjectsAndComponents) {
  ASSERT_TRUE(h.engine().LoadSceneNow("Nested"));
  GameObject& stage = Root("Stage");
  GameObject& player = Child(stage, "Player");
  GameObject& mouth = Child(player, "Mouth");
  GameObject& shield = Child(stage, "PlayerShield");
  TestMover* stageMover = stage.GetComponent<TestMover>();

  // Stage points down at its descendants while Mouth, checked below, points up at Stage. Whichever
  // object is built first, one of these references names something that doesn't exist yet, so
  // resolving has to wait until the objects are there.
  EXPECT_EQ(stageMover->Target.get(), &player);
  // Here the reference names an object and the field wants a Transform, so it ends up at that
  // object's own transform.
  EXPECT_EQ(stageMover->Anchor.get(), &mouth.transform());
  EXPECT_EQ(Movers(mouth)[0]->Target.get(), &stage);
  // A component field given an object takes the first component that fits, here a derived one.
  EXPECT_EQ(Movers(mouth)[0]->Follow.get(), player.GetComponent<TestFastMover>());
  EXPECT_EQ(Movers(mouth)[1]->Follow.get(), stageMover);
  // A template instance is a target like any other object of the file.
  TestMover* watcher = Root("Watcher").GetComponent<TestMover>();
  // Watcher is a separate root, so this reference crosses from one tree of the file into another.
  EXPECT_EQ(watcher->Target.get(), &shield);
  EXPECT_EQ(watcher->Follow.get(), shield.GetComponent<TestMover>());
}

TEST_F(DataTest, TemplateUsedInASceneTakesItsOverrides) {
  ASSERT_TRUE(h.engine().LoadSceneNow("Nested"));
  GameObject& stage = Root("Stage");
  GameObject& shield = Child(stage, "PlayerShield");
  EXPECT_EQ(shield.tag(), "Item");                                             // from the template
  EXPECT_EQ(shield.transform().localScale(), Vector3(0.5f, 0.5f, 1));          // from the template
  EXPECT_EQ(shield.transform().localPosition(), Vector3(0.28f, -0.193f, 0));   // overridden
  // The override is merged into the template's mover. A count of 2 would mean the scene had added
  // a second component beside it.
  ASSERT_EQ(Movers(shield).size(), 1u);
  TestMover& mover = *Movers(shield)[0];
  EXPECT_FLOAT_EQ(mover.Speed, 3);  // overridden
  EXPECT_EQ(mover.Limit, 7);        // kept
  EXPECT_EQ(mover.Follow.get(), Child(stage, "Player").GetComponent<TestFastMover>());  // scene's own id
  // The template's own reference points inside this instance.
  EXPECT_EQ(mover.Target.get(), &Child(shield, "Glow"));
  // The cached template is untouched by the scene's overrides.
  GameObject* original = Resources::Load("Prefaps/Shield");
  ASSERT_NE(original, nullptr);
  // The scene's copy has Speed 3. Still finding 1 here shows that the overrides were applied to
  // the copy, so later uses of the template start from its own values.
  EXPECT_FLOAT_EQ(original->GetComponent<TestMover>()->Speed, 1);
}

TEST_F(DataTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = h.engine().LoadSceneAsync("Nested");
  // Set before the first step, so the load can't activate the scene before the test has looked at
  // the waiting state.
  op->allowSceneActivation = false;
  // The harness paces loads by frames: the read is in after a fixed few, however slow the disk.
  ASSERT_TRUE(h.StepUntil([&] { return op->progress() >= 0.9f; }, 0.5f));
  // A few extra frames tell a load that is held at 0.9 from one that was just passing through.
  h.Step(3);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // While it waits, the scene can't be found by name, so other code doesn't meet a half-finished
  // one.
  EXPECT_EQ(h.engine().GetSceneByName("Nested"), nullptr);

  int completed = 0;
  // The listener is added while the load is still held. The count must end at exactly 1, which
  // rules out both a missed and a repeated call.
  op->completed.Add([&] { ++completed; });
  op->allowSceneActivation = true;
  // One frame is enough to activate, because the read finished earlier.
  h.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  ASSERT_NE(GameObject::Find("Stage/Player"), nullptr);
  // The background path must resolve references just as LoadSceneNow does.
  EXPECT_EQ(Root("Stage").GetComponent<TestMover>()->Target.get(), GameObject::Find("Stage/Player"));
}

TEST_F(DataTest, FaultyOrMissingSceneIsRefusedAndTheCurrentSceneStays) {
  ASSERT_TRUE(h.engine().LoadSceneNow("Nested"));
  fs::path root = UseScratchAssets();
  // Speed is a float field, so the string is the one thing wrong here. The pointer in the message
  // counts from zero: first object, first component.
  WriteFile(root / "scenes/Bad.json", R"({"objects": [{"components": [{"type": "TestMover", "Speed": "fast"}]}]})");
  EXPECT_FALSE(h.engine().LoadSceneNow("Bad"));
  EXPECT_TRUE(h.log.Contains(
      "assets/scenes/Bad.json: /objects/0/components/0/Speed: expected a number, got \"fast\"", LogLevel::Error));
  EXPECT_FALSE(h.engine().LoadSceneNow("Missing"));
  EXPECT_TRUE(h.log.Contains("Scene \"Missing\" not found", LogLevel::Error));
  EXPECT_EQ(h.engine().activeScene().name(), "Nested");

  // The same through the background read.
  auto op = h.engine().LoadSceneAsync("Bad");
  // A refused load still becomes done, so a caller waiting on isDone isn't left waiting. Which
  // scene is active tells whether it worked.
  ASSERT_TRUE(h.StepUntil([&] { return op->isDone(); }, 0.5f));
  EXPECT_EQ(h.engine().activeScene().name(), "Nested");
  // One entry comes from LoadSceneNow and one from the background load. The text stops at the
  // field's path, so this counts reports about that place.
  EXPECT_EQ(CountLines(h.log, LogLevel::Error, "assets/scenes/Bad.json: /objects/0/components/0/Speed"), 2);
}

// --- malformed files -------------------------------------------------------------------------------

// Each object is written once as the only object of a scene (read by the background check) and once
// as a template (built at once), and both must name the fault the same way.
struct BadObject {
  // Shown in failure messages and turned into the test's name, so it must stay unique even after
  // punctuation and spaces have become underscores.
  const char* what;
  // Pasted unchanged into a scene's object list and also written as a whole template file.
  const char* json;
  // Empty when the object itself is at fault. Otherwise it starts with a slash, because the scene
  // check puts it directly behind /objects/0.
  const char* pointer;  // inside the object
  const char* problem;
  // Rows that leave this out get null. When it is set, both checks expect this location and the
  // pointer is not used.
  const char* file = nullptr;  // when the fault is in another file: its name and full pointer
};

// Adds the row parameter to the DataTest fixture, so each row runs as its own test with a new
// scratch folder and an emptied template cache.
class MalformedObjectTest : public DataTest, public ::testing::WithParamInterface<BadObject> {};

TEST_P(MalformedObjectTest, IsRefusedNamingFileAndJsonPath) {
  const BadObject& c = GetParam();
  fs::path root = UseScratchAssets();
  // Has no components, which makes it the target for the case that overrides a component the
  // template lacks.
  WriteFile(root / "templates/Prefaps/Plain.json", R"({"name": "Plain"})");
  // The fault lies in this file, not in the one that uses it, so the message has to name this
  // file.
  WriteFile(root / "templates/Prefaps/Broken.json", R"({"components": [{"type": "TestMover", "Speed": [1]}]})");
  // A uses B and B uses A. Starting from A, the loader opens B and there meets A again, which is
  // why the expected location is the child entry in B.json.
  WriteFile(root / "templates/Loop/A.json", R"({"children": [{"template": "Loop/B"}]})");
  WriteFile(root / "templates/Loop/B.json", R"({"children": [{"template": "Loop/A"}]})");
  WriteFile(root / "scenes/Case.json", std::string(R"({"objects": [)") + c.json + "]}");
  WriteFile(root / "templates/Case.json", c.json);

  // For the pointer /components/0/Speed this gives "assets/scenes/Case.json:
  // /objects/0/components/0/Speed".
  std::string sceneWhere = c.file ? c.file : std::string("assets/scenes/Case.json: /objects/0") + c.pointer;
  // A template file is the object itself, so there is no /objects/0. With an empty pointer the
  // colon and space are left off here, since the check adds ": " before the problem and the
  // message would otherwise hold two colons.
  std::string templateWhere = c.file ? c.file
                              : *c.pointer ? std::string("assets/templates/Case.json: ") + c.pointer
                                           : std::string("assets/templates/Case.json");
  EXPECT_FALSE(h.engine().LoadSceneNow("Case"));
  EXPECT_TRUE(h.log.Contains(sceneWhere + ": " + c.problem, LogLevel::Error)) << c.what << "\nwanted: " << sceneWhere
                                                                              << ": " << c.problem;
  // The second half of the pair: the same JSON, now read as a template, must give null and not a
  // partly built object.
  EXPECT_EQ(Resources::Load("Case"), nullptr);
  EXPECT_TRUE(h.log.Contains(templateWhere + ": " + c.problem, LogLevel::Error))
      << c.what << "\nwanted: " << templateWhere << ": " << c.problem;
}

// Pointers name the place a maintainer of the file would edit: a wrong value gives its field, a
// misspelt key gives that key, and a missing "type" gives the component. For an id used twice the
// outer object is named, /id and not /children/0/id.
const BadObject kBadObjects[] = {
    {"wrong value type", R"({"components": [{"type": "TestMover", "Speed": "fast"}]})", "/components/0/Speed",
     "expected a number, got \"fast\""},
    {"fraction for an int", R"({"components": [{"type": "TestMover", "Limit": 2.5}]})", "/components/0/Limit",
     "expected a whole number, got 2.5"},
    {"unknown component", R"({"components": [{"type": "TestMovr"}]})", "/components/0/type",
     "unknown component type \"TestMovr\""},
    {"component without type", R"({"components": [{"Speed": 1}]})", "/components/0",
     "a component needs \"type\""},
    {"unknown field", R"({"components": [{"type": "TestMover", "Sped": 1}]})", "/components/0/Sped",
     "unknown field \"Sped\" (fields: Speed Limit Target Follow Anchor)"},
    {"unknown object key", R"({"name": "a", "colour": 1})", "/colour", "unknown key \"colour\""},
    {"bad child transform", R"({"children": [{}, {"transform": {"position": [1]}}]})",
     "/children/1/transform/position", "expected [x, y, z] or [x, y], got [1]"},
    {"bad list element", R"({"components": [{"type": "TestEveryField", "Weights": [1, "x"]}]})",
     "/components/0/Weights/1", "expected a number, got \"x\""},
    {"unknown struct member", R"({"components": [{"type": "TestEveryField", "Main": {"Slt": 1}}]})",
     "/components/0/Main/Slt", "unknown field \"Slt\""},
    {"bad colour", R"({"components": [{"type": "TestEveryField", "Tint": "#12345"}]})", "/components/0/Tint",
     "expected a colour"},
    {"not an object", R"(["a"])", "", "expected an object, got [\"a\"]"},
    {"reference to no id", R"({"components": [{"type": "TestMover", "Target": {"ref": "nobody"}}]})",
     "/components/0/Target", "no object with the id \"nobody\" in this file"},
    {"reference shape", R"({"components": [{"type": "TestMover", "Target": "player"}]})", "/components/0/Target",
     "expected a reference"},
    {"reference to a missing component",
     R"({"id": "a", "components": [{"type": "TestMover", "Follow": {"ref": "a", "component": "TestFastMover"}}]})",
     "/components/0/Follow/component", "the object \"a\" has no \"TestFastMover\" component"},
    {"reference that doesn't fit",
     R"({"components": [{"type": "TestMover", "Follow": {"ref": "plain"}}], "children": [{"id": "plain"}]})",
     "/components/0/Follow", "the object \"plain\" has no component that fits this field"},
    {"id used twice", R"({"id": "a", "children": [{"id": "a"}]})", "/id", "the id \"a\" is used twice in this file"},
    {"escaping template field", R"({"components": [{"type": "TestEveryField", "Bubble": "../../secret"}]})",
     "/components/0/Bubble", "bad resource path \"../../secret\""},
    {"absolute resource field", R"({"components": [{"type": "TestEveryField", "Sound": "/etc/passwd"}]})",
     "/components/0/Sound", "bad resource path \"/etc/passwd\": an absolute path is not a resource path"},
    {"escaping template use", R"({"children": [{"template": "../scenes/Case"}]})", "/children/0/template",
     "bad template path"},
    {"missing template use", R"({"children": [{"template": "Prefaps/Nope"}]})", "/children/0/template",
     "no template \"Prefaps/Nope\""},
    {"override of a component the template lacks",
     R"({"children": [{"template": "Prefaps/Plain", "components": [{"type": "TestMover"}]}]})",
     "/children/0/components/0/type", "template \"Prefaps/Plain\" has no \"TestMover\" component"},
    {"fault inside a used template", R"({"children": [{"template": "Prefaps/Broken"}]})", "",
     "expected a number, got [1]", "assets/templates/Prefaps/Broken.json: /components/0/Speed"},
    {"template using itself", R"({"children": [{"template": "Loop/A"}]})", "", "template \"Loop/A\" uses itself",
     "assets/templates/Loop/B.json: /children/0/template"},
};

// GoogleTest finds this overload through the parameter's type, so it must stay in BadObject's
// namespace. Without it a failure would print the struct's raw bytes.
void PrintTo(const BadObject& c, std::ostream* out) { *out << c.what; }

// GoogleTest accepts letters, digits and underscores in these names, so "reference that doesn't
// fit" becomes reference_that_doesn_t_fit.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedObjectTest, ::testing::ValuesIn(kBadObjects), [](const auto& info) {
  std::string name;
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST_F(DataTest, SyntaxErrorsNameTheFileAndLine) {
  fs::path root = UseScratchAssets();
  const std::string broken = "{\n  \"objects\": [\n    {\"name\": \"a\",}\n  ]\n}\n";
  // The same text goes to three folders because scenes, templates and data assets are loaded by
  // separate calls, and each must report the position.
  WriteFile(root / "scenes/Broken.json", broken);
  WriteFile(root / "templates/Broken.json", broken);
  WriteFile(root / "data/Broken.json", broken);
  EXPECT_FALSE(h.engine().LoadSceneNow("Broken"));
  EXPECT_EQ(Resources::Load("Broken"), nullptr);
  EXPECT_EQ(Resources::LoadDataAsset("Broken"), nullptr);
  for (const char* file : {"assets/scenes/Broken.json", "assets/templates/Broken.json", "assets/data/Broken.json"})
    EXPECT_TRUE(h.log.Contains(std::string(file) + ": not valid JSON: parse error at line 3", LogLevel::Error))
        << file;
}

// --- fields ------------------------------------------------------------------------------------------

TEST_F(DataTest, EveryFieldKindReadsAndWritesBackUnchanged) {
  GameObject* holder = Resources::Load("Test/EveryField");
  ASSERT_NE(holder, nullptr);
  auto& c = *holder->GetComponent<TestEveryField>();
  GameObject& friendObject = Child(*holder, "Friend");
  EXPECT_TRUE(c.Flag);
  EXPECT_EQ(c.Count, -12);
  // 0.1 has no exact binary form, which makes this value a test of the writer as well: the float
  // widened to double prints as 0.10000000149011612, which no longer equals a written 0.1.
  EXPECT_FLOAT_EQ(c.Speed, 0.1f);
  EXPECT_EQ(c.Label, "Bubble \"big\"");
  EXPECT_EQ(c.Size, TestSize::Big);
  EXPECT_EQ(c.Offset, Vector2(0.25f, -1));
  EXPECT_EQ(c.Home, Vector3(1, 2, 3));
  EXPECT_EQ(c.Tint, Color(1, 0.5f, 0, 0.75f));
  EXPECT_EQ(c.Bubble.path, "Prefaps/Shield");
  EXPECT_EQ(c.Sound.path, "Audios/SE_Button");
  EXPECT_EQ(c.Partner.get(), &friendObject);
  EXPECT_EQ(c.Mover.get(), friendObject.GetComponent<TestMover>());
  EXPECT_EQ(c.Main.Slot, 4);
  EXPECT_EQ(c.Main.Sprites, (std::vector<std::string>{"Hub/Fish_1", "Hub/Fish_2"}));
  EXPECT_EQ(c.Weights, (std::vector<float>{0.5f, 1.5f, 3}));
  ASSERT_EQ(c.Rows.size(), 2u);
  EXPECT_FLOAT_EQ(c.Rows[1].Offset, -0.75f);
  EXPECT_EQ(c.Rows[1].Sprites, std::vector<std::string>{"Hub/Shark"});
  ASSERT_EQ(c.Friends.size(), 3u);
  EXPECT_EQ(c.Friends[0].get(), &friendObject);
  // A reference may point at the very object that holds it.
  EXPECT_EQ(c.Friends[1].get(), holder);
  // A null entry keeps its place in the list, so the size stays 3 and the entries around it don't
  // shift.
  EXPECT_EQ(c.Friends[2].get(), nullptr);
  EXPECT_EQ(c.Flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(c.Grid, (std::vector<std::vector<std::int32_t>>{{1, 2}, {}, {3}}));
  // The field keeps the path as text, and Get() leads to the same cached template as a direct
  // load.
  EXPECT_EQ(c.Bubble.Get(), Resources::Load("Prefaps/Shield"));

  // Written back, the tree is the file it came from.
  std::ifstream in(kFixtures / "templates/Test/EveryField.json");
  nlohmann::json original = nlohmann::json::parse(in);
  // Going through text compares what a file would really contain. Key order doesn't matter, since
  // nlohmann::json keeps object keys sorted.
  nlohmann::json written = nlohmann::json::parse(WriteObjectTree(*holder).dump());
  EXPECT_EQ(written, original) << written.dump(2);
}

TEST_F(DataTest, ColoursAcceptHexAndShortVectorsKeepTheirZ) {
  fs::path root = UseScratchAssets();
  WriteFile(root / "templates/Colours.json",
            R"({"transform": {"scale": [3, 4]}, "components": [{"type": "TestEveryField", "Tint": "#ff800040", "Home": [5, 6]}]})");
  GameObject* go = Resources::Load("Colours");
  ASSERT_NE(go, nullptr);
  auto& c = *go->GetComponent<TestEveryField>();
  // The digits are read in pairs as red, green, blue and alpha: ff is 255 and gives 1, 80 is 128,
  // 00 is 0 and 40 is 64, each divided by 255.
  EXPECT_EQ(c.Tint, Color(1, 128 / 255.0f, 0, 64 / 255.0f));
  // Two numbers set x and y and leave z at its earlier value: 0 for this vector, but 1 for the
  // scale below.
  EXPECT_EQ(c.Home, Vector3(5, 6, 0));
  EXPECT_EQ(go->transform().localScale(), Vector3(3, 4, 1));
  EXPECT_EQ(go->name(), "Colours");  // a template without a name is called after its file
}

// --- templates and data assets -------------------------------------------------------------------------

TEST_F(DataTest, InstantiatedTemplatePointsItsReferencesAtTheCopy) {
  TemplateRef shieldRef{"Prefaps/Shield"};
  GameObject* shield = shieldRef.Get();
  ASSERT_NE(shield, nullptr);
  EXPECT_EQ(shield, Resources::Load("Prefaps/Shield"));  // loaded once
  // The cached template is kept out of the active hierarchy, so it doesn't take part in the game;
  // its copies do.
  EXPECT_FALSE(shield->activeInHierarchy());
  ASSERT_EQ(shield->GetComponent<TestMover>()->Target.get(), &Child(*shield, "Glow"));

  auto& player = h.Create("Player");
  // Two copies are made so that a reference shared between them, or left pointing at the template,
  // would show.
  GameObject& a = Instantiate(*shield, &player.transform());
  GameObject& b = Instantiate(*shield, &player.transform());
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_EQ(a.GetComponent<TestMover>()->Target.get(), &Child(a, "Glow"));
  EXPECT_EQ(b.GetComponent<TestMover>()->Target.get(), &Child(b, "Glow"));
  // Copying must not redirect the template's own reference, or the next copy would start from a
  // wrong target.
  EXPECT_EQ(shield->GetComponent<TestMover>()->Target.get(), &Child(*shield, "Glow"));
}

TEST_F(DataTest, MissingOptionalTemplateIsNoneWithOneWarning) {
  TemplateRef missing{"Prefaps/Nothing"};
  EXPECT_EQ(missing.Get(), nullptr);
  EXPECT_FALSE(missing);
  EXPECT_EQ(Resources::Load("Prefaps/Nothing"), nullptr);
  // Three lookups came before this, through Get, the bool test and Load, yet one warning is
  // expected, so the miss is remembered across them.
  EXPECT_EQ(CountLines(h.log, LogLevel::Warning, "Template \"Prefaps/Nothing\" not found"), 1);

  TemplateRef none;
  EXPECT_EQ(none.Get(), nullptr);
  // Counts the whole log, so any other message during this test, at whatever level, would fail it
  // too.
  EXPECT_EQ(h.log.lines.size(), 1u);  // an empty path is simply none
}

TEST_F(DataTest, DataAssetsLoadOnceAndMissingOnesAreNone) {
  const nlohmann::json* hub = Resources::LoadDataAsset("Data/HubData");
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ((*hub)["FishData"][0]["SlotCount"], 3);
  // Comparing pointers shows that the second call returned the stored document and didn't parse
  // the file again.
  EXPECT_EQ(Resources::LoadDataAsset("Data/HubData"), hub);
  EXPECT_EQ(Resources::LoadDataAsset("Data/Nothing"), nullptr);
  EXPECT_TRUE(h.log.Contains("Data asset \"Data/Nothing\" not found", LogLevel::Warning));
}

// --- resource paths ------------------------------------------------------------------------------------

TEST_F(DataTest, ResourcePathsNeverLeaveTheirRoot) {
  fs::path root = UseScratchAssets();
  // Lies beside the assets folder within the scratch folder, so "../outside" really leads to it.
  fs::path outside = scratch_ / "outside";
  // This is a valid template, so a refusal below can only come from where it lies, not from a
  // missing or faulty file.
  WriteFile(outside / "Secret.json", R"({"name": "Secret"})");
  WriteFile(root / "templates/Inside.json", R"({"name": "Inside"})");
  fs::create_directories(root / "templates/Links");
  fs::create_symlink(outside / "Secret.json", root / "templates/Links/Out.json");
  // Here the folder is the link and the file within it is ordinary, so checking just the last part
  // of the path wouldn't notice that it leads outside.
  fs::create_directory_symlink(outside, root / "templates/OutDir");
  fs::create_symlink(root / "templates/Inside.json", root / "templates/Links/In.json");

  // Written without its extension because the lookup adds .json. The path would therefore name an
  // existing file if absolute paths were accepted.
  const std::string absolute = (outside / "Secret").string();
  struct Case {
    std::string path;
    // Refused and Missing are kept apart: a refused path is logged as an error, a missing template
    // as a warning.
    ResourceLookup::Status status;
  };
  // The backslash and the doubled slash are refused for their spelling alone, although
  // templates//Inside would open an existing file on this system.
  const Case cases[] = {
      {"templates/Inside", ResourceLookup::Status::Found},
      {"templates/Links/In", ResourceLookup::Status::Found},  // a link that stays inside is fine
      {"templates/Links/Out", ResourceLookup::Status::Refused},
      {"templates/OutDir/Secret", ResourceLookup::Status::Refused},
      {"templates/../../outside/Secret", ResourceLookup::Status::Refused},
      {"../outside/Secret", ResourceLookup::Status::Refused},
      {absolute, ResourceLookup::Status::Refused},
      {"templates\\Inside", ResourceLookup::Status::Refused},
      {"templates//Inside", ResourceLookup::Status::Refused},
      {"templates/Nothing", ResourceLookup::Status::Missing},
  };
  for (const Case& c : cases) EXPECT_EQ(LookUpResource(c.path, {".json"}).status, c.status) << c.path;

  EXPECT_EQ(Resources::Load("Links/Out"), nullptr);
  EXPECT_TRUE(h.log.Contains("Template \"Links/Out\" refused", LogLevel::Error));
  // The link within the root must also load as a template, not just pass the lookup.
  EXPECT_NE(Resources::Load("Links/In"), nullptr);
  // ResolveResource returns an empty optional for a refused path and logs the reason, while
  // LookUpResource hands back a status.
  EXPECT_FALSE(ResolveResource("../outside/Secret", {".json"}).has_value());
  EXPECT_TRUE(h.log.Contains("Resource \"../outside/Secret\" refused", LogLevel::Error));
}

TEST_F(DataTest, ResolverSearchesAssetsThenGeneratedAndHonoursTheEnvironment) {
  fs::path assets = UseScratchAssets();
  fs::path generated = scratch_ / "generated";
  // A few bytes are enough, because the resolver picks files by path and extension and these
  // checks never play them.
  WriteFile(generated / "Audios/SE_Button.wav", "RIFF");
  WriteFile(generated / "Audios/Music_8.ogg", "OggS");
  WriteFile(assets / "Audios/Music_8.ogg", "OggS");

  // The extensions are tried in the order given, and with no .ogg under this name the .wav is the
  // one found.
  EXPECT_EQ(ResolveResource("Audios/SE_Button", {".ogg", ".wav"}), generated / "Audios/SE_Button.wav");
  EXPECT_EQ(ResolveResource("Audios/Music_8", {".wav", ".ogg"}), assets / "Audios/Music_8.ogg");  // assets win
  // Without a list of extensions the path has to carry its own.
  EXPECT_EQ(ResolveResource("Audios/SE_Button.wav"), generated / "Audios/SE_Button.wav");
  EXPECT_FALSE(ResolveResource("Audios/SE_None", {".wav"}).has_value());
  // The shown path starts at the root's plain name, so messages don't contain the random scratch
  // folder.
  EXPECT_EQ(DisplayPath(generated / "Audios/SE_Button.wav"), "generated/Audios/SE_Button.wav");

  // Without an override the environment names the root (an installed game).
  SetAssetsDir({});
  ASSERT_EQ(setenv("MURKWELL_ASSETS_DIR", assets.c_str(), 1), 0);
  EXPECT_EQ(AssetsDir(), assets);
  // Removing the variable lets the next check reach the last fallback, the folder fixed at build
  // time, and keeps it from affecting later tests. The order is therefore override, environment,
  // build.
  unsetenv("MURKWELL_ASSETS_DIR");
  EXPECT_EQ(AssetsDir(), fs::path(MURKWELL_ASSETS_DIR));
}
