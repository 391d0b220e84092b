/*
 * Gives every sound an identifier, so a misspelled sound in code is a compile error and not a
 * wrong name at run time. The struct holds no changing state and needs no instance, as each
 * constant points to a string literal that lasts the whole run. The single constants serve code
 * that wants one known sound, and All serves code that walks the whole set with the same pointers.
 * The two are kept in step by hand: a new sound needs its constant, its entry in All and a larger
 * array size.
 */
#pragma once
// Every sound of the game by name; a sound is loaded from "Audios/" + its name.

#include <array>

namespace murkwell {

// The written size of All catches only some slips. With 57 stated, a 58th entry fails to compile.
// With the size raised to 58 but no entry added, All[57] is a null pointer. A constant left out of
// All, with the size untouched, compiles without notice.
struct AudiosName {
  // These are raw pointers, so == compares addresses and not text; compare through
  // std::string_view. Likewise "Audios/" + CRUMPLE does not compile until one side is a
  // std::string.
  static constexpr const char* CRUMPLE = "Crumple";
  static constexpr const char* RUMBLE = "Rumble";
  static constexpr const char* SWIPE = "Swipe";
  static constexpr const char* TAP = "Tap";
  static constexpr const char* MUSIC_1 = "Music_1";
  // The track numbers have gaps at 2, 9 and 11, so a loop that builds "Music_" plus a counter
  // would make names that are not here. Nor does a number give the position in All: MUSIC_10 is at
  // index 11.
  static constexpr const char* MUSIC_3 = "Music_3";
  static constexpr const char* MUSIC_4 = "Music_4";
  static constexpr const char* MUSIC_5 = "Music_5";
  static constexpr const char* MUSIC_6 = "Music_6";
  static constexpr const char* MUSIC_7 = "Music_7";
  static constexpr const char* MUSIC_8 = "Music_8";
  static constexpr const char* MUSIC_10 = "Music_10";
  static constexpr const char* MUSIC_12 = "Music_12";
  // Letter case and underscores cannot be worked out from the identifier: this value is lower case
  // after its prefix, while SE_GAMEOVER holds "SE_GameOver".
  static constexpr const char* MUSIC_GAME_OVER = "Music_game_over";
  static constexpr const char* MUSIC_MERMAID = "Music_mermaid";
  static constexpr const char* MUSIC_PERFECT = "Music_perfect";
  static constexpr const char* SE_BURSTSPEED = "SE_BurstSpeed";
  static constexpr const char* SE_BUTTON = "SE_Button";
  static constexpr const char* SE_CLEAR = "SE_Clear";
  static constexpr const char* SE_EAT_5 = "SE_Eat_5";
  static constexpr const char* SE_EAT_BEFORE = "SE_Eat_Before";
  static constexpr const char* SE_EAT_BIG = "SE_Eat_Big";
  static constexpr const char* SE_EAT_NORMAL = "SE_Eat_Normal";
  static constexpr const char* SE_EAT_PEARL = "SE_Eat_Pearl";
  static constexpr const char* SE_EAT_SMALL = "SE_Eat_Small";
  static constexpr const char* SE_FISHSHRINK = "SE_FishShrink";
  static constexpr const char* SE_FURYEND = "SE_FuryEnd";
  static constexpr const char* SE_FURYSTART = "SE_FuryStart";
  static constexpr const char* SE_GAMEOVER = "SE_GameOver";
  static constexpr const char* SE_GAMEOVER_1 = "SE_GameOver_1";
  static constexpr const char* SE_GET_ITEM = "SE_Get_Item";
  static constexpr const char* SE_GETJELLYFISH = "SE_GetJellyFish";
  static constexpr const char* SE_INKCLOUD = "SE_InkCloud";
  static constexpr const char* SE_INKSQUIRT = "SE_InkSquirt";
  static constexpr const char* SE_JUMPTOWATER = "SE_JumpToWater";
  static constexpr const char* SE_LURECAST = "SE_LureCast";
  static constexpr const char* SE_LUREREELLOOP = "SE_LureReelLoop";
  static constexpr const char* SE_MADNESSDOUBLE = "SE_MadnessDouble";
  static constexpr const char* SE_MADNESSEATING = "SE_MadnessEating";
  static constexpr const char* SE_MERMAID = "SE_Mermaid";
  static constexpr const char* SE_MINE_EXPLODE = "SE_Mine_Explode";
  static constexpr const char* SE_MONSTERFISH = "SE_MonsterFish";
  static constexpr const char* SE_OYSTERBITE = "SE_OysterBite";
  static constexpr const char* SE_PLAYER_POISON = "SE_Player_Poison";
  static constexpr const char* SE_PLAYERDASH = "SE_PlayerDash";
  static constexpr const char* SE_PLAYPOPUP = "SE_PlayPopup";
  static constexpr const char* SE_PUFFER_BOUNCE = "SE_Puffer_Bounce";
  static constexpr const char* SE_SCHOOLEAT = "SE_SchoolEat";
  static constexpr const char* SE_SHRINK = "SE_Shrink";
  static constexpr const char* SE_SPEEDEND = "SE_SpeedEnd";
  static constexpr const char* SE_SPEEDSTART = "SE_SpeedStart";
  static constexpr const char* SE_STUNBUBBLE = "SE_StunBubble";
  static constexpr const char* SE_SUCKSOUND = "SE_SuckSound";
  static constexpr const char* SE_UPLEVEL = "SE_UpLevel";
  static constexpr const char* SE_WATERFLOW = "SE_WaterFlow";
  static constexpr const char* SE_WAVE_1 = "SE_Wave_1";
  static constexpr const char* SE_WAVE_2 = "SE_Wave_2";

  // Every name above, in declaration order.
  static constexpr std::array<const char*, 57> All = {
      CRUMPLE,
      RUMBLE,
      SWIPE,
      TAP,
      MUSIC_1,
      MUSIC_3,
      MUSIC_4,
      MUSIC_5,
      MUSIC_6,
      MUSIC_7,
      MUSIC_8,
      MUSIC_10,
      MUSIC_12,
      MUSIC_GAME_OVER,
      MUSIC_MERMAID,
      MUSIC_PERFECT,
      SE_BURSTSPEED,
      SE_BUTTON,
      SE_CLEAR,
      SE_EAT_5,
      SE_EAT_BEFORE,
      SE_EAT_BIG,
      SE_EAT_NORMAL,
      SE_EAT_PEARL,
      SE_EAT_SMALL,
      SE_FISHSHRINK,
      SE_FURYEND,
      SE_FURYSTART,
      SE_GAMEOVER,
      SE_GAMEOVER_1,
      SE_GET_ITEM,
      SE_GETJELLYFISH,
      SE_INKCLOUD,
      SE_INKSQUIRT,
      SE_JUMPTOWATER,
      SE_LURECAST,
      SE_LUREREELLOOP,
      SE_MADNESSDOUBLE,
      SE_MADNESSEATING,
      SE_MERMAID,
      SE_MINE_EXPLODE,
      SE_MONSTERFISH,
      SE_OYSTERBITE,
      SE_PLAYER_POISON,
      SE_PLAYERDASH,
      SE_PLAYPOPUP,
      SE_PUFFER_BOUNCE,
      SE_SCHOOLEAT,
      SE_SHRINK,
      SE_SPEEDEND,
      SE_SPEEDSTART,
      SE_STUNBUBBLE,
      SE_SUCKSOUND,
      SE_UPLEVEL,
      SE_WATERFLOW,
      SE_WAVE_1,
      SE_WAVE_2,
  };
};

}  // namespace murkwell
