/*
 * Gives names to resource folders and to complete resource paths. The two structs are independent:
 * a file path repeats its folder as text instead of being joined from the folder table, so
 * renaming a folder means changing both. Nearly everything is a compile-time literal; the
 * exception is STAGE_DESCRIPTION, which builds its path from a stage number on each call.
 */
#pragma once
// The resource tree: folders and the files the game loads from them. The game code writes the
// paths it loads directly; these tables list the tree those paths point into.

#include <string>

namespace murkwell {

// Folder paths relative to the resource root, with no slash at either end, so code that joins a
// file name to one must add the "/" itself. A folder can stand here without a file entry below, as
// Sprites and the shader folder do.
struct ResourcesDirectoryPath {
  static constexpr const char* AUDIOS = "Audios";
  // InstantiateAutoTemplate writes this folder as its own literal and adds the type name after it,
  // so a change here alone does not move where templates are looked up.
  static constexpr const char* AUTO_INSTANTIATE = "AutoInstantiate";
  static constexpr const char* DATA = "Data";
  static constexpr const char* FONTS = "Fonts";
  // The spelling "Prefaps" is part of the path and is repeated in the file entries, so it can only
  // change together with them and the folder itself.
  static constexpr const char* PREFAPS = "Prefaps";
  static constexpr const char* PREFAPS_UI = "Prefaps/UI";
  static constexpr const char* SHADERS_LIT_SHADERS_UI = "Shaders/LitShaders/UI";
  static constexpr const char* SPRITES = "Sprites";
  static constexpr const char* STAGE_DESCRIPTION = "StageDescription";
};

// Full paths from the resource root, folder included and file extension left out. They are
// pointers to literals: make a std::string of one before appending to it or comparing its text.
struct ResourcesFilePath {
  // Data assets.
  static constexpr const char* ASSET_HUB_DATA = "Data/HubData";
  // Sounds (the two frenzy assets have no entry among the played names).
  static constexpr const char* AUDIO_CRUMPLE = "Audios/Crumple";
  static constexpr const char* AUDIO_RUMBLE = "Audios/Rumble";
  static constexpr const char* AUDIO_SWIPE = "Audios/Swipe";
  static constexpr const char* AUDIO_TAP = "Audios/Tap";
  // The track numbers have gaps (2, 9 and 11 are not listed), so a path made by counting upwards
  // could name a track this table does not have.
  static constexpr const char* AUDIO_MUSIC_1 = "Audios/Music_1";
  static constexpr const char* AUDIO_MUSIC_3 = "Audios/Music_3";
  static constexpr const char* AUDIO_MUSIC_4 = "Audios/Music_4";
  static constexpr const char* AUDIO_MUSIC_5 = "Audios/Music_5";
  static constexpr const char* AUDIO_MUSIC_6 = "Audios/Music_6";
  static constexpr const char* AUDIO_MUSIC_7 = "Audios/Music_7";
  static constexpr const char* AUDIO_MUSIC_8 = "Audios/Music_8";
  static constexpr const char* AUDIO_MUSIC_10 = "Audios/Music_10";
  static constexpr const char* AUDIO_MUSIC_12 = "Audios/Music_12";
  // From here the music names end in lower-case words, while the constants are upper case
  // throughout; copy the path text as it stands.
  static constexpr const char* AUDIO_MUSIC_GAME_OVER = "Audios/Music_game_over";
  static constexpr const char* AUDIO_MUSIC_MERMAID = "Audios/Music_mermaid";
  static constexpr const char* AUDIO_MUSIC_PERFECT = "Audios/Music_perfect";
  static constexpr const char* AUDIO_SE_BURSTSPEED = "Audios/SE_BurstSpeed";
  static constexpr const char* AUDIO_SE_BUTTON = "Audios/SE_Button";
  static constexpr const char* AUDIO_SE_CLEAR = "Audios/SE_Clear";
  static constexpr const char* AUDIO_SE_EAT_5 = "Audios/SE_Eat_5";
  static constexpr const char* AUDIO_SE_EAT_BEFORE = "Audios/SE_Eat_Before";
  static constexpr const char* AUDIO_SE_EAT_BIG = "Audios/SE_Eat_Big";
  static constexpr const char* AUDIO_SE_EAT_NORMAL = "Audios/SE_Eat_Normal";
  static constexpr const char* AUDIO_SE_EAT_PEARL = "Audios/SE_Eat_Pearl";
  static constexpr const char* AUDIO_SE_EAT_SMALL = "Audios/SE_Eat_Small";
  static constexpr const char* AUDIO_SE_FISHSHRINK = "Audios/SE_FishShrink";
  static constexpr const char* AUDIO_SE_FURYEND = "Audios/SE_FuryEnd";
  static constexpr const char* AUDIO_SE_FURYSTART = "Audios/SE_FuryStart";
  // This and the next entry are two separate sounds whose paths differ only in the "_1" at the
  // end, so a shortened copy would still name a listed sound.
  static constexpr const char* AUDIO_SE_GAMEOVER = "Audios/SE_GameOver";
  static constexpr const char* AUDIO_SE_GAMEOVER_1 = "Audios/SE_GameOver_1";
  static constexpr const char* AUDIO_SE_GET_ITEM = "Audios/SE_Get_Item";
  // The constant runs the words together but the path keeps their capitals, so the path cannot be
  // worked out from the constant's name.
  static constexpr const char* AUDIO_SE_GETJELLYFISH = "Audios/SE_GetJellyFish";
  static constexpr const char* AUDIO_SE_INKCLOUD = "Audios/SE_InkCloud";
  static constexpr const char* AUDIO_SE_INKSQUIRT = "Audios/SE_InkSquirt";
  static constexpr const char* AUDIO_SE_JUMPTOWATER = "Audios/SE_JumpToWater";
  static constexpr const char* AUDIO_SE_LURECAST = "Audios/SE_LureCast";
  static constexpr const char* AUDIO_SE_LUREREELLOOP = "Audios/SE_LureReelLoop";
  static constexpr const char* AUDIO_SE_MADNESSDOUBLE = "Audios/SE_MadnessDouble";
  static constexpr const char* AUDIO_SE_MADNESSEATING = "Audios/SE_MadnessEating";
  static constexpr const char* AUDIO_SE_MERMAID = "Audios/SE_Mermaid";
  static constexpr const char* AUDIO_SE_MINE_EXPLODE = "Audios/SE_Mine_Explode";
  static constexpr const char* AUDIO_SE_MONSTERFISH = "Audios/SE_MonsterFish";
  static constexpr const char* AUDIO_SE_OYSTERBITE = "Audios/SE_OysterBite";
  static constexpr const char* AUDIO_SE_PLAYER_POISON = "Audios/SE_Player_Poison";
  static constexpr const char* AUDIO_SE_PLAYERDASH = "Audios/SE_PlayerDash";
  static constexpr const char* AUDIO_SE_PLAYPOPUP = "Audios/SE_PlayPopup";
  static constexpr const char* AUDIO_SE_PUFFER_BOUNCE = "Audios/SE_Puffer_Bounce";
  static constexpr const char* AUDIO_SE_SCHOOLEAT = "Audios/SE_SchoolEat";
  static constexpr const char* AUDIO_SE_SHRINK = "Audios/SE_Shrink";
  static constexpr const char* AUDIO_SE_SPEEDEND = "Audios/SE_SpeedEnd";
  static constexpr const char* AUDIO_SE_SPEEDSTART = "Audios/SE_SpeedStart";
  static constexpr const char* AUDIO_SE_STUNBUBBLE = "Audios/SE_StunBubble";
  static constexpr const char* AUDIO_SE_SUCKSOUND = "Audios/SE_SuckSound";
  static constexpr const char* AUDIO_SE_UPLEVEL = "Audios/SE_UpLevel";
  static constexpr const char* AUDIO_SE_WATERFLOW = "Audios/SE_WaterFlow";
  static constexpr const char* AUDIO_SE_WAVE_1 = "Audios/SE_Wave_1";
  static constexpr const char* AUDIO_SE_WAVE_2 = "Audios/SE_Wave_2";
  static constexpr const char* AUDIO_SE_DOUBLEFRENZY = "Audios/SE_DoubleFrenzy";
  static constexpr const char* AUDIO_SE_FEEDINGFRENZY = "Audios/SE_FeedingFrenzy";
  // Fonts.
  static constexpr const char* FONT_EARWORM_DEMO = "Fonts/Earworm DEMO";
  // Object templates.
  static constexpr const char* AUTO_INSTANTIATE_LOADING_MANAGER = "AutoInstantiate/LoadingManager";
  static constexpr const char* PREFAPS_EFFECT_MANAGER = "Prefaps/EffectManager";
  static constexpr const char* PREFAPS_EXPLOSION = "Prefaps/Explosion";
  static constexpr const char* PREFAPS_PARTICLE_DASH_BACK_WATER = "Prefaps/ParticleDashBackWater";
  static constexpr const char* PREFAPS_PARTICLE_INK = "Prefaps/ParticleInk";
  static constexpr const char* PREFAPS_PARTICLE_STUN = "Prefaps/ParticleStun";
  static constexpr const char* PREFAPS_PEARL = "Prefaps/Pearl";
  static constexpr const char* PREFAPS_SHIELD = "Prefaps/Shield";
  static constexpr const char* PREFAPS_STUN_IMG = "Prefaps/StunImg";
  static constexpr const char* PREFAPS_TIMER_SPRITE = "Prefaps/TimerSprite";
  // Sits one folder deeper than the other templates, in the folder listed as PREFAPS_UI.
  static constexpr const char* PREFAPS_UI_RATE_US = "Prefaps/UI/RateUs";
  // "StageDescription/Select_Description_01" .. "_60".
  static std::string STAGE_DESCRIPTION(int stage) {
    // The description files use at least two digits, unlike the scene names from SceneName::GAME:
    // stage 7 is "Game_7" there but "Select_Description_07" here.
    std::string number = std::to_string(stage);
    // Pads by text length, not by value: "7" becomes "07", while "60" already has two characters
    // and stays. The stage is not range-checked, so 0 gives "00" and 100 keeps its three digits.
    if (number.size() < 2) number = "0" + number;
    return "StageDescription/Select_Description_" + number;
  }
};

}  // namespace murkwell
