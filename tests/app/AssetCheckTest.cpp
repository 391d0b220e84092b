// The assets check: a tree with one seeded fault per file (and a file with two) lists each fault
// with its file and JSON path; the sound ones are told apart from the sprite ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AssetCheck.h"
#include "core/AudiosName.h"
#include "platform/testing/TempAssets.h"

using namespace murkwell;

namespace {

// The file is matched by its end, so a case can name it from the assets root while the fault may
// carry a longer path. The size test comes first because the subtraction is unsigned: for a
// shorter name it would wrap and compare would throw. The pointer must be equal, and an empty
// `says` accepts any wording, since find("") returns 0.
bool Found(const std::vector<AssetFault>& faults, const std::string& fileEnd, const std::string& pointer,
           const std::string& says) {
  for (const AssetFault& f : faults)
    if (f.file.size() >= fileEnd.size() && f.file.compare(f.file.size() - fileEnd.size(), fileEnd.size(), fileEnd) == 0 &&
        f.pointer == pointer && f.problem.find(says) != std::string::npos)
      return true;
  return false;
}

// Goes into the failure messages, so that a failed look-up shows the whole list the check gave.
std::string All(const std::vector<AssetFault>& faults) {
  std::string text;
  for (const AssetFault& f : faults) text += FormatFault(f) + "\n";
  return text;
}

}  // namespace

// One call of the check reads the whole tree. The listed cases must all be found, and a fault that
// is not listed fails the test only if it falls on Good.json or Thing.json.
TEST(AssetCheck, EverySeededFaultIsFoundWithItsFileAndPath) {
  TempAssets assets;
  // Each name of the sound table needs its recipe here, or its absence would be reported as one
  // more fault, as the next test shows.
  for (const char* name : AudiosName::All) assets.AddFile(std::string("sounds/") + name + ".json", R"({"kind":"effect"})");
  assets.AddSilentWav("Audios/SE_Button", 0.1);
  // Sound files: every fault below is a fault of its own file.
  assets.AddFile("templates/Prefaps/Thing.json",
                 R"({"components":[{"type":"SpriteRenderer","sprite":"UI/Panel"},{"type":"AudioSource","clip":"Audios/SE_Button"}]})");
  // The sound pair: this scene uses the template written just above, and neither file may appear
  // in the list.
  assets.AddFile("scenes/Good.json", R"({"objects":[{"template":"Prefaps/Thing"}]})");

  // The second bad template hangs on a child of an object with no name, so the check has to walk
  // into children and give the path by index: /objects/1/children/0/template.
  assets.AddFile("scenes/MissingTemplates.json",
                 R"({"objects":[{"name":"A","template":"Prefaps/Nowhere"},{"children":[{"template":"Prefaps/Gone"}]}]})");
  // Three faults in one file, two of them in the same component, so the check must go on after the
  // first one it meets.
  assets.AddFile("templates/Prefaps/BadType.json",
                 R"({"components":[{"type":"SpriteRenderer","flipX":"yes"},{"type":"SpriteRenderer","sortingOrder":"high","tint":1}]})");
  assets.AddFile("scenes/NoSprite.json",
                 R"({"objects":[{"components":[{"type":"SpriteRenderer","sprite":"UI/NoSuchPicture"}]}]})");
  assets.AddFile("templates/Prefaps/Hum.json", R"({"components":[{"type":"AudioSource","clip":"Audios/SE_Humming"}]})");
  // The state is what this case expects to be at fault; in NoLook.json below it is the controller
  // itself.
  assets.AddFile("templates/Prefaps/Dancer.json",
                 R"({"components":[{"type":"Animator","controller":"Fish/Herring/Small","entryState":"Moonwalk_01"}]})");
  assets.AddFile("templates/Prefaps/NoLook.json", R"({"components":[{"type":"Animator","controller":"Fish/Unicorn"}]})");
  // The array and the object are never closed, so the text cannot be parsed. There is no path to
  // point at, and the case expects an empty pointer.
  assets.AddFile("data/Data/Broken.json", R"({"rows": [1, 2)");
  assets.AddFile("sprites/fish/odd.json", R"({"painter":"fish","states":"wiggle"})");
  // The only state set is "fish", which leaves the "wiggle" of odd.json unknown.
  assets.AddFile("sprites/_states.json", R"({"fish":{}})");

  std::vector<AssetFault> faults = CheckAssets();
  struct Case {
    const char* file;
    const char* pointer;
    const char* says;
  };
  const Case cases[] = {
      {"scenes/MissingTemplates.json", "/objects/0/template", "no template \"Prefaps/Nowhere\""},
      {"scenes/MissingTemplates.json", "/objects/1/children/0/template", "no template \"Prefaps/Gone\""},
      {"templates/Prefaps/BadType.json", "/components/0/flipX", "expected"},
      {"templates/Prefaps/BadType.json", "/components/1/sortingOrder", "expected"},
      {"templates/Prefaps/BadType.json", "/components/1/tint", ""},
      {"scenes/NoSprite.json", "/objects/0/components/0/sprite", "no sprite \"UI/NoSuchPicture\""},
      {"templates/Prefaps/Hum.json", "/components/0/clip", "sound \"SE_Humming\" is not in the sound table"},
      {"data/Data/Broken.json", "", ""},
      {"templates/Prefaps/Dancer.json", "/components/0/entryState", "has no state \"Moonwalk_01\""},
      {"templates/Prefaps/NoLook.json", "/components/0/controller", "no animations for \"Fish/Unicorn\""},
      {"sprites/fish/odd.json", "/states", "no state set \"wiggle\""},
  };
  for (const Case& c : cases) EXPECT_TRUE(Found(faults, c.file, c.pointer, c.says)) << c.file << " " << c.pointer << "\n" << All(faults);
  for (const AssetFault& f : faults) {
    EXPECT_EQ(f.file.find("Good.json"), std::string::npos) << FormatFault(f);
    EXPECT_EQ(f.file.find("Thing.json"), std::string::npos) << FormatFault(f);
  }
}

// Every sound but one gets a recipe, and an empty object is enough for that. The list must then
// hold exactly one fault, the missing SE_Button.
TEST(AssetCheck, ASoundOfTheTableWithNoRecipeIsAFault) {
  TempAssets assets;
  for (const char* name : AudiosName::All)
    if (std::string(name) != "SE_Button") assets.AddFile(std::string("sounds/") + name + ".json", "{}");
  std::vector<AssetFault> faults = CheckAssets();
  // The count is asserted, not just expected, because faults[0] is read next.
  ASSERT_EQ(faults.size(), 1u) << All(faults);
  EXPECT_NE(faults[0].problem.find("\"SE_Button\" has no recipe"), std::string::npos) << All(faults);
}
