#pragma once
// Sharing a screenshot and the one-button notice. Share() waits for the frame to be drawn,
// captures the screen to ScreenshotName in the data folder, waits a second for the file, then
// hands the picture with ShareMessage to the platform's share service (Device.h; on the desktop
// it stays saved and a notice says where). A second Share() while one runs is ignored.

#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace murkwell {

class NativeShare : public ComponentOf<NativeShare> {
 public:
  static constexpr const char* kTypeName = "NativeShare";
  static constexpr const char* kChooserTitle = "YO! I Love Murkwell!";

  std::string ShareMessage;
  bool isProcessing = false;
  std::string ScreenshotName = "screenshot.png";

  void Share();
  // A native notice with one OK button; returns at once.
  static void MessageBox(const std::string& title, const std::string& content);

  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine ShareRoutine();
};

}  // namespace murkwell
