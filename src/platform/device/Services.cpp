/*
 * Puts the headless audio and device backends in place and finds the device again later.
 */
#include "platform/device/Services.h"

#include <memory>

#include "platform/Trace.h"
#include "platform/audio/Audio.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/device/HeadlessDevice.h"

namespace murkwell {

HeadlessServices InstallHeadlessServices(Engine& engine, bool keepTraceInMemory) {
  auto audio = std::make_unique<HeadlessAudio>();
  // Taken before the move, which leaves `audio` null.
  HeadlessAudio& audioRef = *audio;
  Audio::SetBackend(std::move(audio));

  auto device = std::make_shared<HeadlessDevice>();
  Device::Install(HeadlessDevice::AllOf(device));

  if (keepTraceInMemory) Trace::StartRecording();
  Trace::AttachEngine(engine);
  return {audioRef, *device};
}

HeadlessDevice* InstalledHeadlessDevice() {
  // Only the haptics slot is examined; an empty slot or another backend type gives null.
  return dynamic_cast<HeadlessDevice*>(Device::Services().haptics.get());
}

}  // namespace murkwell
