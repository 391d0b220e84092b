// Files that would crash the game or make it misbehave if they were read as they are: values out
// of a field's declared range, numbers a float can't hold, nesting deeper than the readers go.
// Each is refused with the file, the JSON path of the fault and what is wrong, both when a scene
// is checked (in the background, against the field shapes) and when a template is built.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/Log.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"

using namespace murkwell;

namespace {

struct BadValue {
  const char* what;
  const char* json;     // one object
  const char* pointer;  // inside it
  const char* problem;
};

void PrintTo(const BadValue& c, std::ostream* out) { *out << c.what; }

class DataLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallAssetScenes(h.engine()); }
  // The scene "Case" holding `object`, and the template "Case" that is `object`, are both refused
  // with `where` (a JSON path inside the object; empty: a fault of the whole file) and `problem`.
  void ExpectRefused(const std::string& object, const std::string& where, const std::string& problem) {
    assets.AddFile("scenes/Case.json", R"({"objects": [)" + object + "]}");
    assets.AddFile("templates/Case.json", object);
    Resources::Clear();
    EXPECT_FALSE(h.engine().LoadSceneNow("Case"));
    std::string scene = "assets/scenes/Case.json: " + (where.empty() ? "" : "/objects/0" + where + ": ") + problem;
    EXPECT_TRUE(h.log.Contains(scene, LogLevel::Error)) << "wanted: " << scene;
    EXPECT_EQ(Resources::Load("Case"), nullptr);
    std::string templ = "assets/templates/Case.json: " + (where.empty() ? "" : where + ": ") + problem;
    EXPECT_TRUE(h.log.Contains(templ, LogLevel::Error)) << "wanted: " << templ;
  }

  TempAssets assets;
  Harness h;
};

class BadValueTest : public DataLimitsTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueTest, IsRefusedNamingFileAndJsonPath) {
  const BadValue& c = GetParam();
  ExpectRefused(c.json, c.pointer, c.problem);
}

const BadValue kBadValues[] = {
    {"position beyond float range", R"({"transform": {"position": [1e39, 0]}})", "/transform/position/0",
     "expected a number that fits a float, got 1e+39"},
    {"scale beyond float range", R"({"transform": {"scale": [1, 1, -3.5e38]}})", "/transform/scale/2",
     "expected a number that fits a float, got -3.5e+38"},
    {"float field beyond range", R"({"components": [{"type": "Fish", "_RunSpeedFactor": 1e300}]})",
     "/components/0/_RunSpeedFactor", "expected a number that fits a float, got 1e+300"},
    {"colour beyond range", R"({"components": [{"type": "Label", "color": [1, 1, 1e39]}]})", "/components/0/color/2",
     "expected a number that fits a float, got 1e+39"},
    {"enumeration out of range", R"({"components": [{"type": "Fish", "_fishSize": 99}]})", "/components/0/_fishSize",
     "expected a whole number from 0 to 3, got 99"},
    {"negative enumeration", R"({"components": [{"type": "Label", "effect": -1}]})", "/components/0/effect",
     "expected a whole number from 0 to 2, got -1"},
    {"negative radius", R"({"components": [{"type": "CircleCollider2D", "radius": -0.5}]})", "/components/0/radius",
     "expected a number at least 0, got -0.5"},
    {"negative size", R"({"components": [{"type": "BoxCollider2D", "size": [2, -1]}]})", "/components/0/size/1",
     "expected a number at least 0, got -1"},
    {"negative count", R"({"components": [{"type": "SpawnSchoolFish", "_maxQuantity": -3}]})",
     "/components/0/_maxQuantity", "expected a whole number at least 0, got -3"},
    {"no experience to clear the stage", R"({"components": [{"type": "PlayerController", "_maximumExperience": 0}]})",
     "/components/0/_maximumExperience", "expected a number above 0, got 0"},
    {"negative experience", R"({"components": [{"type": "PlayerController", "_maximumExperience": -100}]})",
     "/components/0/_maximumExperience", "expected a number above 0, got -100"},
    {"frame step that overflows", R"({"components": [{"type": "FrameByFrame", "_stepIndex": -2147483648}]})",
     "/components/0/_stepIndex", "expected a whole number from 0 to 1000000, got -2147483648"},
    {"frame number that overflows", R"({"components": [{"type": "FrameByFrame", "_to": 2147483647}]})",
     "/components/0/_to", "expected a whole number from -1000000 to 1000000, got 2147483647"},
    {"camera of no size", R"({"components": [{"type": "Camera", "orthographicSize": 0}]})",
     "/components/0/orthographicSize", "expected a number above 0, got 0"},
    {"number the parser can't hold", R"({"transform": {"position": [1e400, 0]}})", "",
     "not valid JSON: number overflow parsing '1e400'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadValueTest, ::testing::ValuesIn(kBadValues), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST_F(DataLimitsTest, ValuesAtTheLimitsAreTaken) {
  assets.AddFile("templates/Edge.json", R"({"transform": {"position": [3.4e38, -3.4e38]},
    "components": [{"type": "Fish", "_fishSize": 3}, {"type": "CircleCollider2D", "radius": 0},
                   {"type": "FrameByFrame", "_stepIndex": 0, "_from": -1},
                   {"type": "PlayerController", "_maximumExperience": 0.001}]})");
  EXPECT_NE(Resources::Load("Edge"), nullptr) << (h.log.lines.empty() ? "" : h.log.lines.front().text);
}

// A value nested 100,000 deep is refused where it first goes too deep, without being walked (the
// readers, and the message showing the value, went through every level and ran out of stack).
TEST_F(DataLimitsTest, NestingBeyondTheLimitIsRefusedWhereItGoesTooDeep) {
  constexpr int kDeep = 100000;
  // The JSON path of the 65th array or object inside another, the first too many, on a path of
  // arrays' first elements below `at`, itself at nesting level `level`.
  auto tooDeep = [](std::string at, int level, const char* step) {
    for (; level < 65; ++level) at += step;
    return at + ": nested too deep (more than 64 arrays and objects inside each other)";
  };
  const std::string lists = std::string(kDeep, '[') + std::string(kDeep, ']');
  const std::string object = R"({"components": [{"type": "Fish", "_listSprite": )" + lists + "}]}";
  assets.AddFile("scenes/Deep.json", R"({"objects": [)" + object + "]}");
  assets.AddFile("templates/Deep.json", object);
  std::string objects;
  for (int i = 0; i < kDeep; ++i) objects += R"({"a":)";
  objects += "1" + std::string(kDeep, '}');
  assets.AddFile("data/Deep.json", objects);

  EXPECT_FALSE(h.engine().LoadSceneNow("Deep"));
  EXPECT_EQ(Resources::Load("Deep"), nullptr);
  EXPECT_EQ(Resources::LoadDataAsset("Deep"), nullptr);
  for (const std::string& wanted :
       {tooDeep("assets/scenes/Deep.json: /objects/0/components/0/_listSprite", 6, "/0"),
        tooDeep("assets/templates/Deep.json: /components/0/_listSprite", 4, "/0"),
        tooDeep("assets/data/Deep.json: ", 1, "/a")})
    EXPECT_TRUE(h.log.Contains(wanted, LogLevel::Error)) << "wanted: " << wanted.substr(0, 120) << "...";
}

TEST_F(DataLimitsTest, TemplatesNestedBeyondTheLimitAreRefused) {
  for (int i = 1; i <= 30; ++i)
    assets.AddFile("templates/Chain/" + std::to_string(i) + ".json",
                   R"({"children": [{"template": "Chain/)" + std::to_string(i + 1) + R"("}]})");
  assets.AddFile("templates/Chain/31.json", "{}");
  EXPECT_EQ(Resources::Load("Chain/1"), nullptr);
  EXPECT_TRUE(h.log.Contains("assets/templates/Chain/16.json: /children/0/template: templates nested too deep",
                             LogLevel::Error));
  EXPECT_NE(Resources::Load("Chain/16"), nullptr) << "sixteen inside each other are fine";
}

}  // namespace
