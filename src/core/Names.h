/*
 * Gathers the literal strings used as object tags and scene names, so that code shares one
 * spelling.
 */
#pragma once
// Object tags and scene names.

#include <string>

namespace murkwell {

struct TagName {
  static constexpr const char* EDITOR_ONLY = "EditorOnly";
  static constexpr const char* FINISH = "Finish";
  static constexpr const char* FISH = "Fish";
  static constexpr const char* GAME_CONTROLLER = "GameController";
  static constexpr const char* ITEM = "Item";
  static constexpr const char* MAIN_CAMERA = "MainCamera";
  static constexpr const char* PLAYER = "Player";
  static constexpr const char* RESPAWN = "Respawn";
  static constexpr const char* UNTAGGED = "Untagged";
};

// The fixed names are plain pointers, so compare them with a std::string, as LoadingManager::Start
// does; two pointers compared with == compare addresses, not text. GAME builds a new string
// without padding or a range check: GAME(7) gives "Game_7".
struct SceneName {
  static constexpr const char* TITLE = "Title";
  static constexpr const char* SELECTSCENE = "SelectScene";
  static constexpr const char* LOADINGSCENE = "LoadingScene";
  static constexpr const char* GAMESCENE = "GameScene";
  static constexpr const char* GAMESCENE_ATTACK = "GameScene_Attack";
  // The stage scenes "Game_1" .. "Game_60", loaded on top of the game scene.
  static std::string GAME(int stage) { return "Game_" + std::to_string(stage); }
};

}  // namespace murkwell
