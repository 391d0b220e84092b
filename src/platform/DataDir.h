#pragma once
// Where the game keeps what it writes between runs (the settings store, screenshots).
//
// The folder is chosen in this order, first match wins:
//   1. the override set by the program (`--data-dir`),
//   2. the environment variable MURKWELL_DATA_DIR (when set and not empty),
//   3. DefaultDataDir(): $XDG_DATA_HOME/murkwell, else ~/.local/share/murkwell.

#include <filesystem>

namespace murkwell {

// $XDG_DATA_HOME/murkwell when XDG_DATA_HOME is an absolute path (relative values are ignored,
// as the XDG rules ask), else $HOME/.local/share/murkwell. Ignores the override and
// MURKWELL_DATA_DIR. Does not create anything.
std::filesystem::path DefaultDataDir();

// Sets the folder that wins over everything else. A relative path is taken against the current
// folder at the time of the call. An empty path clears the override.
void SetDataDirOverride(std::filesystem::path folder);

// The folder in use (see the order above), created with its parents if missing. When it cannot
// be created an error naming the folder is logged and the path is still returned; whoever
// writes there then reports its own failure.
std::filesystem::path DataDir();

}  // namespace murkwell
