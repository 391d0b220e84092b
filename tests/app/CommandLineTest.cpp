// The parsers of the command line's own values: what they take, and that anything else (too
// long, out of range, not a number at all) is refused rather than thrown or wrapped around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

using namespace murkwell;

TEST(CommandLine, TapsAreReadOrRefused) {
  auto tap = ParseTap("640,360@1.5");
  ASSERT_TRUE(tap);
  EXPECT_FLOAT_EQ(tap->x, 640);
  EXPECT_FLOAT_EQ(tap->y, 360);
  EXPECT_DOUBLE_EQ(tap->at, 1.5);
  auto now = ParseTap("0.5,2");
  ASSERT_TRUE(now);
  EXPECT_DOUBLE_EQ(now->at, 0);

  const std::vector<std::string> refused = {
      "", "here", "1,", ",1", "1,2@", "1.,2", "-1,2", "1,2@-3", "1,2 ", "1e3,2", "nan,1", "9000,10",
      std::string(40, '9') + ",1",     // once an uncaught out_of_range
      "1," + std::string(50000, '1'),  // once a stack overflow in a regex
  };
  for (const std::string& bad : refused)
    EXPECT_FALSE(ParseTap(bad)) << bad.substr(0, 60);
}

TEST(CommandLine, SizesAreReadWithinTheScreenLimits) {
  int w = 0, h = 0;
  ASSERT_TRUE(ParseSize("1334x750", w, h));
  EXPECT_EQ(w, 1334);
  EXPECT_EQ(h, 750);
  ASSERT_TRUE(ParseSize("16X8192", w, h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8192);
  for (const char* bad : {"big", "15x100", "100x8193", "99999x99999", "1334x", "x750", "1334x750x2",
                                 "-800x600", "800 x600", "99999999999999999999x10"}) {
    w = h = 7;
    EXPECT_FALSE(ParseSize(bad, w, h)) << bad;
    EXPECT_EQ(w, 7) << "a refused size leaves the values alone";
  }
}

TEST(CommandLine, SeedsAreWholeNumbersThatFit64Bits) {
  EXPECT_EQ(ParseSeed("0"), 0u);
  EXPECT_EQ(ParseSeed("18446744073709551615"), 18446744073709551615u);
  for (const char* bad : {"", "-1", "1e23", "18446744073709551616", "+5", "0x10", "4.0", "seven"})
    EXPECT_FALSE(ParseSeed(bad)) << bad;
}
