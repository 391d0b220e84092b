/*
 * Guards the wording and order of the fun fact list against slips made while editing it. One table
 * holds the opening words of each entry in list order, and a second maps each deliberate repeat to
 * the earlier entry it copies. The tests compare the live list with both tables, then check the
 * form of each text. The tables and failure messages count entries from 1 while the vector counts
 * from 0, so a fact that is added, removed or moved shifts the numbers and both tables must
 * follow.
 */
#include "core/FunFacts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <map>
#include <string>

namespace murkwell {
namespace {

// The opening words every entry must start with, in list order. A repeated entry carries the
// opening of the entry it repeats.
constexpr std::array<const char*, 102> kOpenings = {
      "Puffer fish are greedy. Supposedly,",  // 1
      "Most corals spawn once a year,",  // 2
      "Only female deep sea angler fish sport",  // 3
      "Starfish don't use muscles to move",  // 4
      "Humphead wrasse mature slowly,",  // 5
      "The average great white shark is",  // 6
      "A jellyfish is 98% water.",  // 7
      "There are an estimated 25,000 different species of fish.",  // 8
      "Boxfish are not edible",  // 9
      "Yellow boxfish have strong teeth",  // 10
      "The coral cod is also known as the tomato cod.",  // 11
      "Despite its name, the African pompano",  // 12
      "The queen triggerfish gets its name",  // 13
      "The humphead wrasse can change sex",  // 14
      "The humphead wrasse is one of the largest reef fishes",  // 15
      "Boxfish do not have overlapping scales",  // 16
      "Butterfly fish usually travel alone",  // 17
      "The whale shark is the largest fish,",  // 18
      "Only female deep sea angler fish sport",  // 19
      "The humphead wrasse is also known as the Napoleon wrasse.",  // 20
      "Most corals spawn once a year,",  // 21
      "Barracudas have sharp teeth",  // 22
      "The earliest pearl farmers were Chinese.",  // 23
      "The queen triggerfish likes to eat sea urchins.",  // 24
      "Many jellyfish are vertical commuters.",  // 25
      "One of the best spots to see the great white shark",  // 26
      "To allow it to expand, the stomach",  // 27
      "Boxfish are slow and awkward swimmers,",  // 28
      "Corals grow very slowly.",  // 29
      "Pacific herring gulp air from the surface,",  // 30
      "The African pompano is highly prized",  // 31
      "Leopard sharks are timid, swim slowly,",  // 32
      "Barracudas often hunt in packs",  // 33
      "Great white sharks can detect electric fields",  // 34
      "Queen triggerfish often chew and break",  // 35
      "Butterfly fish use their pointed snouts",  // 36
      "The coral cod is usually found in caves",  // 37
      "As it searches for the small invertebrates",  // 38
      "As they age, some yellow boxfish",  // 39
      "The largest barracuda ever caught",  // 40
      "Boxfish are voracious eaters.",  // 41
      "Young African pompano stay in shallow reef areas,",  // 42
      "Humphead wrasse can be caught quite easily at night,",  // 43
      "African pompano are not pompano at all,",  // 44
      "As yellow boxfish age, their spots",  // 45
      "The whale shark is the largest fish,",  // 46
      "The African pompano is also called the threadfish",  // 47
      "In the wild, queen triggerfish are loners.",  // 48
      "Butterfly fish become inactive at night.",  // 49
      "Great white sharks have a keen sense of smell",  // 50
      "Great whites, like many other sharks,",  // 51
      "The coral cod is also known as the tomato cod.",  // 52
      "Leopard sharks are born in litters",  // 53
      "Black pearls range from gray to black.",  // 54
      "The humphead wrasse is one of the few animals",  // 55
      "The coral cod is often confused with the tomato trout,",  // 56
      "When inflated, a puffer fish's stomach",  // 57
      "One of the deadliest jellyfish on Earth",  // 58
      "The queen triggerfish's flamboyant markings",  // 59
      "Butterfly fish are skittish",  // 60
      "The male humphead wrasse is blue,",  // 61
      "Tuna can swim up to 50 miles per hour.",  // 62
      "The leopard shark, found along the western coast",  // 63
      "Leopard sharks form schools,",  // 64
      "Leopard sharks spend much of their time near the ocean floor.",  // 65
      "A male angler fish attaches himself to a female",  // 66
      "More than 90% of the pacific herring",  // 67
      "Humphead wrasse can be caught quite easily at night,",  // 68
      "Humans don't know how to tell a male barracuda",  // 69
      "The great white shark is the largest living predatory fish.",  // 70
      "The coral cod is not a true cod",  // 71
      "Humphead wrasse can live to be more than 30 years old.",  // 72
      "The queen triggerfish likes to eat sea urchins.",  // 73
      "Marlin whack their bills around",  // 74
      "The great white shark is an 'apex predator',",  // 75
      "As adults, yellow boxfish are solitary creatures,",  // 76
      "At high speeds, a tuna's forward fins",  // 77
      "Herring travel in very large schools,",  // 78
      "One of the best spots to see the great white shark",  // 79
      "While most other fish are cold-blooded,",  // 80
      "Oysters have primitive 'eyes'",  // 81
      "Despite their delicate appearance, puffer fish",  // 82
      "Humphead wrasse have a slow breeding rate",  // 83
      "Yellow boxfish can be difficult to keep",  // 84
      "The juvenile African pompano has long filaments",  // 85
      "The deep sea angler is also known as the Common Black Devil",  // 86
      "The butterfly fish finds its food at the water's surface.",  // 87
      "A puffer fish inflates itself",  // 88
      "At birth, leopard sharks are eight or nine inches long.",  // 89
      "Butterfly fish usually mate for life,",  // 90
      "Queen triggerfish are beautiful but very aggressive.",  // 91
      "The humphead wrasse gets it name",  // 92
      "Many brightly colored reef fish",  // 93
      "Queen triggerfish are very poor swimmers",  // 94
      "The whale shark is the largest fish,",  // 95
      "The oldest leopard shark on record",  // 96
      "Leopard sharks are timid, swim slowly,",  // 97
      "Schools of pacific herring spend the daylight hours",  // 98
      "The age of a fish can be determined",  // 99
      "While young, leopard sharks live in shallow waters,",  // 100
      "The very strong teeth of the queen triggerfish",  // 101
      "Some starfish digest their prey",  // 102
};

// Entries (1-based) that repeat an earlier one word for word, mapped to the entry they repeat.
const std::map<std::size_t, std::size_t> kRepeats = {
    {21, 2}, {46, 18}, {52, 11}, {68, 43}, {73, 24}, {79, 26}, {95, 18}, {97, 32},
};

// Takes the 1-based number used in the tables. The call to at() throws on a number outside the
// list, and that includes 0, because 0 - 1 wraps round to the largest size_t.
const std::string& Entry(std::size_t n) { return FunFactTexts().at(n - 1); }

TEST(FunFactTexts, EveryEntryStartsWithItsOpeningWordsInOrder) {
  const auto& facts = FunFactTexts();
  // Must stop the test on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(facts.size(), kOpenings.size());
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const std::string opening = kOpenings[i];
    // Compares only the first opening.size() characters. A fact shorter than its opening simply
    // compares unequal, so no length check is needed first.
    EXPECT_EQ(facts[i].compare(0, opening.size(), opening), 0)
        << "entry " << i + 1 << " should start with \"" << opening << "\" but is \"" << facts[i]
        << "\"";
    // The opening is followed by more words (or a full stop), never glued onto the next word.
    if (facts[i].size() > opening.size()) {
      // In range because the fact was just found to be longer than its opening. For the opening
      // "Boxfish are not edible" a following space or full stop passes, while a letter would mean
      // that the last word had been changed or run together with the next.
      const char next = facts[i][opening.size()];
      EXPECT_TRUE(next == ' ' || next == '.' || next == ':' || next == ',')
          << "entry " << i + 1 << " runs on after its opening: \"" << facts[i] << "\"";
    }
  }
}

// Works in both directions: first each listed repeat must still equal its original, then each
// equal pair found in the list must be accounted for by the table. Rewording one copy fails the
// first half, and pasting a fact twice fails the second.
TEST(FunFactTexts, OnlyTheListedEntriesRepeatAndTheyMatchExactly) {
  const auto& facts = FunFactTexts();
  for (const auto& [repeat, original] : kRepeats) {
    EXPECT_EQ(Entry(repeat), Entry(original)) << "entry " << repeat << " vs entry " << original;
  }
  // Any other pair of identical texts is a copy slip.
  for (std::size_t j = 0; j < facts.size(); ++j) {
    // Visits each pair once with j as the later entry, which suits a table keyed by the later
    // copy.
    for (std::size_t i = 0; i < j; ++i) {
      if (facts[i] != facts[j]) continue;
      const auto it = kRepeats.find(j + 1);
      // Compares the texts instead of asking whether the table names entry i + 1, because a fact
      // may occur three times. Entries 46 and 95 both repeat 18: for the pair 46 and 95 the table
      // gives 18, not 46, yet the pair is rightly listed since entry 18 has the same text.
      const bool listed = it != kRepeats.end() && Entry(it->second) == facts[i];
      EXPECT_TRUE(listed) << "entries " << i + 1 << " and " << j + 1 << " are the same text";
    }
  }
}

// Entries 3 and 19 share their opening but differ by the final full stop, which is why 19 has no
// row among the exact repeats. Adding the stop to entry 3 would fail here and also make the two an
// unlisted pair in the test above.
TEST(FunFactTexts, EntryThreeLacksTheFullStopThatEntryNineteenHas) {
  // Calling back() on an empty string is undefined, so this has to stop the test first.
  ASSERT_FALSE(Entry(3).empty());
  EXPECT_NE(Entry(3).back(), '.');
  EXPECT_EQ(Entry(19), Entry(3) + ".");
}

TEST(FunFactTexts, EveryEntryIsShortPlainAsciiAndEndsAsASentence) {
  const auto& facts = FunFactTexts();
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const std::string& fact = facts[i];
    EXPECT_LE(fact.size(), 200u) << "entry " << i + 1 << " is too long for a phone screen";
    for (const char c : fact) {
      // Plain char may be signed. Through unsigned char a byte such as 0xE2 is reported as 226 and
      // not as -30.
      const auto byte = static_cast<unsigned char>(c);
      // Accepts space through tilde, so tabs, line breaks and the delete character fail along with
      // anything beyond ASCII. A curly apostrophe in UTF-8 takes three bytes and is reported three
      // times.
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "entry " << i + 1 << " has byte " << int{byte};
    }
    EXPECT_EQ(fact.find("  "), std::string::npos) << "entry " << i + 1 << " has a double space";
    // Entry 3, at index 2, is the one text allowed to end without a full stop; the test above pins
    // that down.
    if (i + 1 != 3) {
      EXPECT_EQ(fact.back(), '.') << "entry " << i + 1 << " should end with a full stop";
    }
  }
}

}  // namespace
}  // namespace murkwell
