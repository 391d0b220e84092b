#include "platform/web/WebMain.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include "platform/DataDir.h"
#include "platform/device/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace murkwell {
namespace {

// The page's data: assets, sprites, sounds and fonts, packed under one folder.
constexpr const char* kPackedRoot = "/murkwell";

enum class Phase { ReadingSaves, Running, Over };

struct Runner {
  BrowserProgram program;
  Phase phase = Phase::ReadingSaves;
};

Runner* g_runner = nullptr;

// The page is online as long as the browser says so (the desktop's look at the network
// interfaces finds none in a page).
class BrowserNetwork final : public NetworkBackend {
 public:
  NetworkReachability Reachability() override {
    bool online = EM_ASM_INT({ return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0; }) != 0;
    return online ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
  }
};

// Addresses open in a new tab (there is no desktop opener to hand them to).
class BrowserUrlOpener final : public UrlBackend {
 public:
  bool Open(const std::string& url) override {
    return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, url.c_str()) != 0;
  }
};

// Message boxes are the page's own box over the game (shell.html), which keeps running.
void ShowNotice(const std::string& title, const std::string& text) {
  EM_ASM({ if (Module.murkwellNotice) Module.murkwellNotice(UTF8ToString($0), UTF8ToString($1), null, ""); },
         title.c_str(), text.c_str());
}

class BrowserMessageBox final : public MessageBoxBackend {
 public:
  void Show(const std::string& title, const std::string& text) override { ShowNotice(title, text); }
};

// The screenshot lives in the page's memory: the box offers it to save, and to the share sheet
// where the browser can share files.
class BrowserShare final : public ShareBackend {
 public:
  void ShareImage(const std::filesystem::path& png, const std::string& text, const std::string& chooserTitle) override {
    std::error_code error;
    if (!std::filesystem::is_regular_file(png, error)) {
      Log::Warning("share: the screenshot " + png.string() + " was not found; nothing was shared");
      return;
    }
    Log::Info("share: screenshot " + png.string() + " offered to the page");
    const std::string title = chooserTitle.empty() ? std::string("Screenshot") : chooserTitle;
    EM_ASM(
        {
          var bytes = FS.readFile(UTF8ToString($0));
          if (Module.murkwellNotice) Module.murkwellNotice(UTF8ToString($1), UTF8ToString($2), bytes, UTF8ToString($3));
        },
        png.string().c_str(), title.c_str(), text.c_str(), png.filename().string().c_str());
  }
};

class BrowserLeaderboard final : public LeaderboardBackend {
 public:
  void Show(const std::string& leaderboardId) override {
    Log::Info("leaderboard \"" + leaderboardId + "\": no leaderboard service in the browser");
    ShowNotice("Leaderboard", "Online leaderboards are not available in the browser version.");
  }
};

// The desktop's services, with the page's own network, address opener, message box, sharing and
// leaderboard notice in place of theirs.
void InstallBrowserServices() {
  DeviceServices services = Device::Services();
  services.network = std::make_shared<BrowserNetwork>();
  services.url = std::make_shared<BrowserUrlOpener>();
  services.messageBox = std::make_shared<BrowserMessageBox>();
  services.share = std::make_shared<BrowserShare>();
  services.leaderboard = std::make_shared<BrowserLeaderboard>();
  Device::Install(std::move(services));
}

// Mounts the data folder on IndexedDB and starts reading it back; the page sets
// Module.murkwellSavesRead when that is done (also when it failed: the game then starts afresh).
void MountSaves(const std::string& folder) {
  EM_ASM(
      {
        var folder = UTF8ToString($0);
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
        Module.murkwellSaveFolder = folder;
        Module.murkwellSavesRead = false;
        Module.murkwellSyncing = false;
        Module.murkwellSyncAgain = false;
        FS.syncfs(true, function(err) {
          if (err) console.error("murkwell: the saved data could not be read back: " + err);
          Module.murkwellSavesRead = true;
        });
        // Writes the data folder out to IndexedDB; one write at a time, a request during one
        // comes after it.
        Module.murkwellWriteSaves = function() {
          if (Module.murkwellSyncing) {
            Module.murkwellSyncAgain = true;
            return;
          }
          Module.murkwellSyncing = true;
          FS.syncfs(false, function(err) {
            Module.murkwellSyncing = false;
            if (err) console.error("murkwell: the saves could not be written to IndexedDB: " + err);
            else Module.murkwellSavesWritten = (Module.murkwellSavesWritten || 0) + 1;
            if (Module.murkwellSyncAgain) {
              Module.murkwellSyncAgain = false;
              Module.murkwellWriteSaves();
            }
          });
        };
      },
      folder.c_str());
}

bool SavesRead() { return EM_ASM_INT({ return Module.murkwellSavesRead ? 1 : 0; }) != 0; }

// Saves what the frame changed and writes it out to IndexedDB.
void SaveChanges() {
  SettingsStore& store = SettingsStore::Current();
  if (!store.HasPendingChanges()) return;
  if (store.Save()) EM_ASM({ Module.murkwellWriteSaves(); });
}

void End(int status) {
  g_runner->phase = Phase::Over;
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.murkwellEnded) Module.murkwellEnded($0); }, status);
}

void Tick() {
  Runner& r = *g_runner;
  switch (r.phase) {
    case Phase::ReadingSaves: {
      if (!SavesRead()) return;
      // No thread of its own in the browser: the frame loop saves the store.
      SettingsStore::Options options;
      options.flushThread = false;
      SettingsStore::SetCurrent(std::make_unique<SettingsStore>(DataDir() / SettingsStore::kFileName, options));
      r.phase = Phase::Running;
      EM_ASM({ if (Module.murkwellStarted) Module.murkwellStarted(); });
      if (auto status = r.program.start()) {
        End(*status);
        return;
      }
      InstallBrowserServices();
      SaveChanges();
      return;
    }
    case Phase::Running: {
      bool more = r.program.frame();
      SaveChanges();
      if (more) return;
      int status = r.program.finish();
      SaveChanges();
      End(status);
      return;
    }
    case Phase::Over:
      return;
  }
}

}  // namespace

void RunInBrowser(BrowserProgram program) {
  g_runner = new Runner{std::move(program)};
  MountSaves(DefaultDataDir().string());
  // 0: the display's own rate (requestAnimationFrame); main returns and the page keeps calling.
  emscripten_set_main_loop(&Tick, 0, 0);
}

std::filesystem::path WebFontsDir() { return std::filesystem::path(kPackedRoot) / "fonts"; }

}  // namespace murkwell

// The page (and the browser test) can read a setting: Module.ccall("murkwell_web_setting",
// "string", ["string"], [key]) gives its value as text, "" when the key is absent.
extern "C" EMSCRIPTEN_KEEPALIVE const char* murkwell_web_setting(const char* key) {
  static std::string text;
  text.clear();
  const murkwell::SettingsStore::ValueMap values = murkwell::SettingsStore::Current().Values();
  if (auto it = values.find(key); it != values.end()) {
    if (auto* i = std::get_if<std::int32_t>(&it->second)) text = std::to_string(*i);
    else if (auto* f = std::get_if<float>(&it->second)) text = std::to_string(*f);
    else text = std::get<std::string>(it->second);
  }
  return text.c_str();
}

// The scene in front (for the browser test): "" before the first scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* murkwell_web_scene() {
  static std::string name;
  name = murkwell::Engine::HasCurrent() ? murkwell::Engine::Current().activeScene().name() : std::string();
  return name.c_str();
}
