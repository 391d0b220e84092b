// The game library needs at least one source of its own until the game code lands.
namespace murkwell {
const char* GameVersion() { return MURKWELL_VERSION; }
}  // namespace murkwell
