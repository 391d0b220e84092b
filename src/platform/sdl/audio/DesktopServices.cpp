/*
 * Builds the backends, hands them to the global Audio and Device registries, and leaves a module
 * in the engine that steps the rumble and withdraws them at teardown. The module keeps only
 * non-owning references, a raw pointer to the audio and a weak one to the haptics. At the end it
 * withdraws a backend only where its own is still the installed one, so a later replacement stays
 * in place.
 */
#include "platform/sdl/audio/DesktopServices.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Trace.h"
#include "platform/audio/Audio.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/sdl/audio/SdlAudio.h"
#include "platform/sdl/audio/SdlDevice.h"

namespace murkwell {
namespace {

// Lives with the engine: steps the rumble each frame, and when the engine goes (after its
// objects, so no player is left to ask) hands the SDL backends back before SDL itself shuts down.
class DesktopServicesModule final : public EngineModule {
 public:
  DesktopServicesModule(const AudioBackend* audio, std::shared_ptr<SdlHaptics> haptics)
      : audio_(audio), haptics_(std::move(haptics)) {}
  ~DesktopServicesModule() override {
    std::shared_ptr<SdlHaptics> haptics = haptics_.lock();
    if (haptics && Device::Services().haptics == haptics) Device::Install({});
    // Compares addresses only, so `audio_` is not read through even if that backend has since been
    // replaced and destroyed.
    if (audio_ && &Audio::Backend() == audio_) Audio::SetBackend(nullptr);
  }
  void BeginFrame() override {
    if (auto haptics = haptics_.lock()) haptics->Step();
  }

 private:
  const AudioBackend* audio_;
  std::weak_ptr<SdlHaptics> haptics_;
};

}  // namespace

void InstallDesktopServices(Engine& engine) {
  std::unique_ptr<AudioBackend> audio = SdlAudio::Open();
  if (!audio) audio = std::make_unique<HeadlessAudio>();
  // Taken before the move below, which leaves `audio` empty; the module needs the address to
  // recognise its backend later.
  const AudioBackend* installedAudio = audio.get();
  Audio::SetBackend(std::move(audio));

  auto haptics = std::make_shared<SdlHaptics>();
  engine.AdoptModule(std::make_unique<DesktopServicesModule>(installedAudio, haptics));

  DeviceServices services;
  services.haptics = haptics;
  services.messageBox = std::make_shared<SdlMessageBox>();
  services.url = std::make_shared<XdgUrlOpener>();
  services.share = std::make_shared<SaveOnlyShare>();
  services.network = std::make_shared<InterfaceNetwork>();
  services.leaderboard = std::make_shared<NoticeLeaderboard>();
  services.review = std::make_shared<NoReview>();
  services.analytics = std::make_shared<LocalAnalytics>();
  Device::Install(std::move(services));

  Trace::AttachEngine(engine);
}

}  // namespace murkwell
