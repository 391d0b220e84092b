// Text measuring and layout (real font metrics: the desktop library is linked into the tests).
#include <gtest/gtest.h>

#include "platform/text/Text.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

TEST(RenderText, FindsTheRoundedFamilyAndMeasuresInTheCallersUnits) {
  ASSERT_TRUE(Fonts::Available()) << "fonts-comfortaa or fonts-dejavu-core should be installed";
  EXPECT_NE(Fonts::Find().string().find("omfortaa"), std::string::npos) << Fonts::Find();
  Vector2 one = MeasureText("Murkwell", 40);
  Vector2 two = MeasureText("Murkwell", 80);
  EXPECT_GT(one.x, 100);
  EXPECT_LT(one.x, 400);
  // Width grows in step with the font size, but only roughly, hence the wide tolerance. Height is
  // checked far more closely, against LineHeight.
  EXPECT_NEAR(two.x / one.x, 2, 0.1);
  EXPECT_NEAR(one.y, LineHeight(40), 1e-4);
  EXPECT_GT(MeasureText("Murkwell!!", 40).x, one.x);
  EXPECT_EQ(MeasureText("", 40).x, 0);
}

TEST(RenderText, LinesStackAndWrapAtSpacesWithinTheWidth) {
  Vector2 two = MeasureText("Eat\nGrow", 30);
  EXPECT_NEAR(two.y, 2 * LineHeight(30), 1e-4);
  EXPECT_NEAR(two.x, std::max(MeasureText("Eat", 30).x, MeasureText("Grow", 30).x), 1e-4);

  std::string text = "eat fish no bigger than yourself to grow";
  // The one unit to spare lets the measured words fit in spite of rounding, yet is too little for
  // another word, so the first break must come right after "bigger".
  float max = MeasureText("eat fish no bigger", 30).x + 1;
  auto lines = LayoutText(text, 30, max);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const auto& l : lines) {
    EXPECT_LE(l.width, max) << l.text;
    // The space at a break belongs to neither line. Putting single spaces back must give the whole
    // text, which shows that no word is lost or repeated.
    joined += (joined.empty() ? "" : " ") + l.text;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(lines.front().text, "eat fish no bigger");

  auto word = LayoutText("Supercalifragilistic", 30, 10);
  ASSERT_EQ(word.size(), 1u) << "a word wider than the width stands alone";
}

TEST(RenderText, WithoutABackendSizesAreEstimatedAndThatIsLoggedOnce) {
  Harness h;
  // A backend that finds no font, for a moment.
  struct NoFonts : FontBackend {
    std::filesystem::path FindFont(std::string_view) override { return {}; }
    bool LineWidth(const FontFace&, std::string_view, int&) override { return false; }
    bool LineSkip(const FontFace&, int&) override { return false; }
  };
  // Installing hands back the backend that was in place. It has to be kept and put back, or later
  // tests would measure without fonts.
  auto desktop = Fonts::InstallBackend(std::make_unique<NoFonts>());
  Vector2 size = MeasureText("abcd", 20);
  // A different text, so that a warning given once per text would be counted twice.
  MeasureText("efgh", 20);
  bool available = Fonts::Available();
  // Put back before the checks, which read results saved in locals.
  Fonts::InstallBackend(std::move(desktop));
  EXPECT_GT(size.x, 0);
  EXPECT_GT(size.y, 0);
  EXPECT_FALSE(available);
  EXPECT_TRUE(Fonts::Available()) << "the desktop backend is back";
  int warnings = 0;
  for (const auto& line : h.log.lines)
    if (line.level == LogLevel::Warning && line.text.find("estimates") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}
