/*
 * Captures the screen to a file and hands the picture over for sharing, in a routine that spans
 * several frames. isProcessing is set as the routine begins and cleared after the hand-over.
 */
#include "ui/NativeShare.h"

#include <filesystem>

#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/device/Device.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Actions.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(NativeShare);
MURKWELL_REGISTER_ACTION(NativeShare, Share);

namespace {
constexpr float kWriteWait = 1;  // the capture is written in the meantime

// Only a plain file name: a name from scene data never picks a folder of its own.
bool IsPlainFileName(const std::string& name) {
  // "shots/a.png" fails because its filename(), "a.png", differs from the whole path. "." and ".."
  // equal their own filename, so they are ruled out by name.
  const std::filesystem::path p(name);
  return !name.empty() && p.filename() == p && name != "." && name != "..";
}
}  // namespace

void NativeShare::Share() {
  if (isProcessing) return;
  StartRoutine(ShareRoutine());
}

Routine NativeShare::ShareRoutine() {
  isProcessing = true;
  co_await EndOfFrame();
  const std::string file = IsPlainFileName(ScreenshotName) ? ScreenshotName : std::string("screenshot.png");
  if (file != ScreenshotName) Log::Warning("NativeShare: '" + ScreenshotName + "' is not a plain file name; using " + file);
  Screenshot::Capture(file);
  // Real time, so the wait also ends while the time scale is 0.
  co_await WaitRealtime(kWriteWait);
  ::murkwell::Share::Image(Screenshot::Resolve(file), ShareMessage, kChooserTitle);
  isProcessing = false;
}

void NativeShare::MessageBox(const std::string& title, const std::string& content) {
  ::murkwell::MessageBox::Show(title, content);
}

void NativeShare::DeclareFields(FieldVisitor& f) {
  f.Field("ShareMessage", ShareMessage);
  f.Field("isProcessing", isProcessing);
  f.Field("ScreenshotName", ScreenshotName);
}

}  // namespace murkwell
