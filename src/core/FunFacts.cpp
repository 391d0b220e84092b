/*
 * Builds the list of fun facts once, on first use, and hands out the same read-only vector from
 * then on. BuildFunFacts fills it from top to bottom with two small helpers, one adding new text
 * and one copying an entry already in the list. Copies are named by position, so the order of the
 * calls is part of the data. When a fact is added, removed or moved, the later ones shift, and the
 * numbers passed to Again, the fixed index behind entry 19 and the range comments have to be
 * checked together.
 */
#include "core/FunFacts.h"

#include <cstddef>

namespace murkwell {
namespace {

// Builds the list top to bottom. Comments give the 1-based position of each entry; `Again(n)`
// repeats entry n word for word.
std::vector<std::string> BuildFunFacts() {
  std::vector<std::string> facts;
  // One allocation covers the list, as the calls below come to exactly 102 entries: 93 from Add, 8
  // from Again and the direct push for entry 19. This is a size hint and not a limit, so a longer
  // list would still work, but the number should follow the real count.
  facts.reserve(102);
  // Neighboring string literals are joined with nothing between them, which is why the first half
  // of a split fact ends in a space. Without it, two words would run together on screen.
  auto Add = [&facts](const char* text) { facts.emplace_back(text); };
  // Entries count from 1 and the vector from 0, so Again(2) copies facts[1]. The entry must
  // already be in the list: at() throws std::out_of_range for a later one, and for 0 too, since 0
  // - 1 wraps to the largest std::size_t. push_back copes with an argument from its own vector, so
  // no temporary is needed.
  auto Again = [&facts](std::size_t entry) { facts.push_back(facts.at(entry - 1)); };

  // 1-10
  Add("Puffer fish are greedy. Supposedly, a pet puffer soon learns to beg for food whenever its "
      "keeper comes near the tank.");
  // Entry 21 is a copy of this one, so an edit here changes both.
  Add("Most corals spawn once a year, many of them releasing their eggs and sperm together on a "
      "few nights after a full moon.");
  // Shown without a closing full stop here; entry 19 is the same fact with one.
  Add("Only female deep sea angler fish sport the glowing lure that dangles above the mouth to "
      "draw in prey");
  Add("Starfish don't use muscles to move the way fish do. They glide on hundreds of tiny tube "
      "feet, worked by a system of seawater-filled canals.");
  Add("Humphead wrasse mature slowly, reaching breeding age at around five to seven years old, so "
      "overfished populations take a long time to recover.");
  // Both units are typed by hand, so a change to one figure means working out the other again: 3.5
  // meters is about 11.5 feet and 5 meters about 16.4, given here as 11 and 16.
  Add("The average great white shark is about 3.5 to 5 meters (11 to 16 feet) long when fully "
      "grown, and females are larger than males.");
  // The percent sign is ordinary text, because Add stores the string without formatting it. Code
  // that shows a fact should pass it as data and not as a printf-style format.
  Add("A jellyfish is 98% water. It has no brain, no heart and no bones.");
  Add("There are an estimated 25,000 different species of fish. Newer counts put the figure above "
      "30,000, and more are described every year.");
  Add("Boxfish are not edible in the eyes of most predators: their bony box is hard to bite, and "
      "many release a skin toxin when stressed.");
  Add("Yellow boxfish have strong teeth set in a small mouth, used to scrape algae and pick at "
      "small invertebrates.");

  // 11-20
  Add("The coral cod is also known as the tomato cod. Despite both names, it is really a small "
      "grouper of Indo-Pacific reefs.");
  Add("Despite its name, the African pompano lives in warm seas all around the world, not only off "
      "the coasts of Africa.");
  Add("The queen triggerfish gets its name from its first dorsal spine, which locks upright and is "
      "released only by pressing a smaller spine behind it, like a trigger.");
  Add("The humphead wrasse can change sex. Some females turn into males later in life.");
  Add("The humphead wrasse is one of the largest reef fishes, growing to about 2 meters (6 feet) "
      "long.");
  Add("Boxfish do not have overlapping scales. Instead, the body is encased in a rigid box of fused "
      "bony plates.");
  Add("Butterfly fish usually travel alone or in pairs, though a few species gather in schools.");
  // This is entry 18, copied later as entries 46 and 95. It fills three of the 102 places, so an
  // index drawn evenly would land on it three times as often as on a fact without copies.
  Add("The whale shark is the largest fish, growing to 12 meters (40 feet) or more, yet it feeds "
      "mostly on plankton.");
  // The index here counts from 0, unlike in Again, so at(2) is the third entry. The + makes a new
  // string and leaves entry 3 unchanged. If entry 3 were given its own full stop, this one would
  // end in two.
  facts.push_back(facts.at(2) + ".");  // entry 3, now with its full stop
  Add("The humphead wrasse is also known as the Napoleon wrasse. Another of its names is the Maori "
      "wrasse.");

  // 21-30
  Again(2);
  Add("Barracudas have sharp teeth of uneven sizes, including large fangs, that let them grip and "
      "slice slippery prey.");
  Add("The earliest pearl farmers were Chinese. Centuries ago they learned to make freshwater "
      "mussels coat small objects, such as tiny figures, with mother-of-pearl.");
  // Entry 24, the source of entry 73. It is the fourth in this block because Again(2) above takes
  // up place 21.
  Add("The queen triggerfish likes to eat sea urchins. It blows jets of water to flip them over and "
      "get at the less spiny underside.");
  Add("Many jellyfish are vertical commuters. Like much of the plankton, they rise toward the "
      "surface at night and sink deeper by day.");
  Add("One of the best spots to see the great white shark is Gansbaai in South Africa, famous for "
      "its shark cage diving.");
  Add("To allow it to expand, the stomach of a puffer fish is folded and very elastic, and the fish "
      "has no ribs to hold it in.");
  Add("Boxfish are slow and awkward swimmers, sculling along with their small fins because their "
      "boxy body cannot bend.");
  Add("Corals grow very slowly. Massive reef-building corals often add only a centimeter or so a "
      "year.");
  Add("Pacific herring gulp air from the surface, to fill their swim bladders, and later let it out "
      "as streams of tiny bubbles.");

  // 31-40
  Add("The African pompano is highly prized by sport anglers for its hard, stubborn fight.");
  // Entry 32, copied near the end of the list as entry 97.
  Add("Leopard sharks are timid, swim slowly, and are considered harmless to people.");
  Add("Barracudas often hunt in packs, especially young fish and the smaller species, while big "
      "great barracudas usually hunt alone.");
  // The first half ends in the hyphen of "jelly-filled" with no space after it, as a space would
  // show up inside the word.
  Add("Great white sharks can detect electric fields given off by living animals, using jelly-"
      "filled pores on the snout called ampullae of Lorenzini.");
  Add("Queen triggerfish often chew and break apart hard-shelled prey such as crabs, snails and sea "
      "urchins.");
  Add("Butterfly fish use their pointed snouts to pick small animals and coral polyps out of cracks "
      "in the reef.");
  Add("The coral cod is usually found in caves and under ledges on coral reefs, where it waits to "
      "ambush small fish.");
  Add("As it searches for the small invertebrates it feeds on, a boxfish may blow jets of water "
      "into the sand to uncover them.");
  Add("As they age, some yellow boxfish lose their bright yellow and fade to a duller, more bluish "
      "color.");
  // The weights go together: 85 pounds is about 38.6 kg, rounded to 39.
  Add("The largest barracuda ever caught on rod and line, in the anglers' records, was a great "
      "barracuda of about 85 pounds (39 kg).");

  // 41-50
  Add("Boxfish are voracious eaters. They graze on algae and pick off sponges, worms, mollusks and "
      "small crustaceans.");
  Add("Young African pompano stay in shallow reef areas, or drift near the surface, while the "
      "adults usually live in deeper water.");
  // Entry 43, copied as entry 68. Putting a new fact anywhere above it would make Again(43) pick
  // the entry before this one.
  Add("Humphead wrasse can be caught quite easily at night, when they rest in caves and crevices on "
      "the reef.");
  Add("African pompano are not pompano at all, but a kind of jack. True pompanos belong to another "
      "genus of the same family.");
  Add("As yellow boxfish age, their spots change too: the black dots of the young fish give way to "
      "pale spots edged in black.");
  // A copy takes a place like any other entry. This one is entry 46, so its block of ten has nine
  // Add calls.
  Again(18);
  Add("The African pompano is also called the threadfish because of the long, thread-like fin rays "
      "trailing from the young fish.");
  Add("In the wild, queen triggerfish are loners. They usually swim alone or in small, loose "
      "groups.");
  Add("Butterfly fish become inactive at night. They shelter among the coral, and many take on "
      "darker, duller night colors.");
  Add("Great white sharks have a keen sense of smell and can pick up faint traces of blood or whale "
      "oil drifting in the water.");

  // 51-60
  Add("Great whites, like many other sharks, have rows of replacement teeth that move forward as "
      "old ones are lost.");
  // Reads index 10, the tomato cod fact that opens the 11-20 block.
  Again(11);
  Add("Leopard sharks are born in litters of a handful to about 30 pups, after the mother carries "
      "them for about a year.");
  Add("Black pearls range from gray to black. Most come from the black-lipped pearl oyster and "
      "often show green, blue or purple overtones.");
  Add("The humphead wrasse is one of the few animals that eat toxic prey such as boxfish, sea hares "
      "and crown-of-thorns starfish.");
  Add("The coral cod is often confused with the tomato trout, and with other red, spotted reef "
      "groupers that look much alike.");
  Add("When inflated, a puffer fish's stomach holds many times its usual volume of water, turning "
      "the fish into a hard-to-swallow ball.");
  Add("One of the deadliest jellyfish on Earth is the box jellyfish Chironex fleckeri of northern "
      "Australia and nearby seas.");
  Add("The queen triggerfish's flamboyant markings include bright blue lines running across its "
      "face and fins.");
  Add("Butterfly fish are skittish and dart into the coral at the first sign of danger.");

  // 61-70
  Add("The male humphead wrasse is blue, or bluish green, while the female is reddish orange above "
      "and whitish below.");
  Add("Tuna can swim up to 50 miles per hour. They manage that only in short bursts, and cruise far "
      "more slowly on their long migrations.");
  Add("The leopard shark, found along the western coast of North America from Oregon to Mexico, is "
      "named for the dark saddles and spots on its back.");
  Add("Leopard sharks form schools, sometimes mixing with smoothhounds and spiny dogfish.");
  Add("Leopard sharks spend much of their time near the ocean floor. They hunt clams, crabs, worms "
      "and small fish in shallow bays.");
  Add("A male angler fish attaches himself to a female by biting into her, and in some species the "
      "two fuse for life and share her blood.");
  Add("More than 90% of the pacific herring eggs laid each year never grow into adult fish. Birds, "
      "fish and waves take most of them.");
  // The copy is a separate string made while the list is built, so the two entries share wording
  // but no storage.
  Again(43);
  Add("Humans don't know how to tell a male barracuda from a female just by looking, as the two "
      "sexes look alike on the outside.");
  Add("The great white shark is the largest living predatory fish. Large females can reach about 6 "
      "meters (20 feet).");

  // 71-80
  Add("The coral cod is not a true cod but a grouper, a member of the sea bass family, unrelated to "
      "the cod of cold northern seas.");
  Add("Humphead wrasse can live to be more than 30 years old. That long life goes with slow growth "
      "and late breeding.");
  // To find the source by hand, count from the 21-30 heading and include the Again and push_back
  // lines, not only the Add calls.
  Again(24);
  Add("Marlin whack their bills around in schools of fish, stunning or injuring prey before eating "
      "it.");
  // Single quotes need no escape inside a double-quoted literal; double quotes here would need
  // backslashes.
  Add("The great white shark is an 'apex predator', so apart from orcas and humans, almost nothing "
      "hunts a full-grown one.");
  Add("As adults, yellow boxfish are solitary creatures, usually seen swimming alone around the "
      "reef.");
  Add("At high speeds, a tuna's forward fins fold down into grooves in its body to cut drag.");
  Add("Herring travel in very large schools, sometimes millions strong, which helps protect them "
      "from predators.");
  // Reads index 25, the Gansbaai fact, and becomes entry 79.
  Again(26);
  Add("While most other fish are cold-blooded, tuna can keep their swimming muscles warmer than the "
      "water around them.");

  // 81-90
  Add("Oysters have primitive 'eyes': light-sensitive cells along the edge of the mantle that let "
      "them sense a passing shadow.");
  Add("Despite their delicate appearance, puffer fish can be deadly to eat. Many carry "
      "tetrodotoxin, a poison far stronger than cyanide.");
  Add("Humphead wrasse have a slow breeding rate, one reason the species is listed as endangered.");
  Add("Yellow boxfish can be difficult to keep in aquariums, because a stressed boxfish can release "
      "a toxin that poisons its tank mates.");
  Add("The juvenile African pompano has long filaments trailing from its fins, which may make it "
      "look like a drifting jellyfish.");
  Add("The deep sea angler is also known as the Common Black Devil. It lives far down in the dark, "
      "where its glowing lure draws in prey.");
  Add("The butterfly fish finds its food at the water's surface. At least the freshwater butterfly "
      "fish of Africa does, snatching insects that land there.");
  Add("A puffer fish inflates itself by gulping water, or air if it is out of the water, when it is "
      "threatened.");
  // Eight inches is 20.3 cm and nine is 22.9, which gives the 20 to 23 in the second sentence.
  Add("At birth, leopard sharks are eight or nine inches long. That is about 20 to 23 "
      "centimeters.");
  Add("Butterfly fish usually mate for life, and pairs are often seen swimming and feeding "
      "together.");

  // 91-102
  Add("Queen triggerfish are beautiful but very aggressive. They often chase other fish away from "
      "their patch of reef.");
  Add("The humphead wrasse gets it name from the large bump that grows on the forehead of adults.");
  Add("Many brightly colored reef fish change colors as they grow, so the young and the adults can "
      "look like different species.");
  Add("Queen triggerfish are very poor swimmers over long distances, moving mostly by rippling "
      "their dorsal and anal fins.");
  // The second copy of the whale shark fact. It names the original, entry 18, and not the copy at
  // 46, so it depends on one position instead of two.
  Again(18);
  Add("The oldest leopard shark on record is thought to have lived about 30 years.");
  // The last repeat in the list. Facts added below this line shift no entry that an Again call
  // refers to.
  Again(32);
  Add("Schools of pacific herring spend the daylight hours in deep water and rise toward the "
      "surface at night to feed.");
  Add("The age of a fish can be determined by counting the yearly growth rings in its scales or in "
      "its ear stones, called otoliths.");
  Add("While young, leopard sharks live in shallow waters, such as bays and estuaries, and move "
      "deeper as they grow.");
  // Close in meaning to entry 35 but worded separately, so an edit to one does not reach the
  // other.
  Add("The very strong teeth of the queen triggerfish can crunch through the shells of crabs, "
      "snails and sea urchins.");
  Add("Some starfish digest their prey outside their bodies, pushing the stomach out through the "
      "mouth and onto the food.");
  // The local vector is moved out or built in place, so the strings are not copied again.
  return facts;
}

}  // namespace

const std::vector<std::string>& FunFactTexts() {
  // Initialization runs once even if several threads make the first call together, and the others
  // wait for it. If building throws, for example from at() in Again, the static stays
  // uninitialized and the next call tries again.
  static const std::vector<std::string> facts = BuildFunFacts();
  // The reference stays valid until static objects are destroyed at program exit, so callers can
  // keep it without copying the list.
  return facts;
}

}  // namespace murkwell
