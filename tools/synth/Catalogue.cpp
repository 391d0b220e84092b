/*
 * Keeps the fixed list of sound names and the prefix test that sorts music from effects; the test
 * does not consult the list, so a name need not be in it.
 */
#include "Catalogue.h"

namespace murkwell::synth {

// The list is built on the first call and lives until the program ends, so callers may hold on to
// the reference.
const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names = {
        "Crumple", "Rumble", "Swipe", "Tap", "Music_1", "Music_3", "Music_4", "Music_5", "Music_6", "Music_7",
        "Music_8", "Music_10", "Music_12", "Music_game_over", "Music_mermaid", "Music_perfect", "SE_BurstSpeed",
        "SE_Button", "SE_Clear", "SE_Eat_5", "SE_Eat_Before", "SE_Eat_Big", "SE_Eat_Normal", "SE_Eat_Pearl",
        "SE_Eat_Small", "SE_FishShrink", "SE_FuryEnd", "SE_FuryStart", "SE_GameOver", "SE_GameOver_1",
        "SE_Get_Item", "SE_GetJellyFish", "SE_InkCloud", "SE_InkSquirt", "SE_JumpToWater", "SE_LureCast",
        "SE_LureReelLoop", "SE_MadnessDouble", "SE_MadnessEating", "SE_Mermaid", "SE_Mine_Explode",
        "SE_MonsterFish", "SE_OysterBite", "SE_Player_Poison", "SE_PlayerDash", "SE_PlayPopup",
        "SE_Puffer_Bounce", "SE_SchoolEat", "SE_Shrink", "SE_SpeedEnd", "SE_SpeedStart", "SE_StunBubble",
        "SE_SuckSound", "SE_UpLevel", "SE_WaterFlow", "SE_Wave_1", "SE_Wave_2",
        // Named only by the resource catalogue.
        "SE_DoubleFrenzy", "SE_FeedingFrenzy",
    };
    return names;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the name is
// not scanned.
bool IsMusicName(const std::string& name) { return name.rfind("Music_", 0) == 0; }

}  // namespace murkwell::synth
