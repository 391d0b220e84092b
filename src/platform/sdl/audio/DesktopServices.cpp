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

void InstallDesktopServices(Engine& engine) {
  if (auto audio = SdlAudio::Open())
    Audio::SetBackend(std::move(audio));
  else
    Audio::SetBackend(std::make_unique<HeadlessAudio>());

  auto haptics = std::make_shared<SdlHaptics>();
  haptics->AttachTo(engine);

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
