/*
 * Runs two rating popups and a button that opens the store page. The simple popup hides itself at
 * start once rating is no longer recommended. The other one animates its rate button, brings in
 * cancel later, and on rate asks for the in-app review, with the store page as the fallback. Its
 * tweens carry the popup as their target, so one Kill(this) ends them.
 */
#include "ui/RateUs.h"

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/device/Device.h"
#include "platform/ui/Actions.h"
#include "services/AdsvertMachine.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(RateUs);
MURKWELL_REGISTER_ACTION(RateUs, RateTouched);
MURKWELL_REGISTER_ACTION(RateUs, CancelTouched);
MURKWELL_REGISTER_COMPONENT(RateUsController);
MURKWELL_REGISTER_ACTION(RateUsController, RateTouched);
MURKWELL_REGISTER_ACTION(RateUsController, CancelTouched);
MURKWELL_REGISTER_COMPONENT(ButtonRateUs);
MURKWELL_REGISTER_ACTION(ButtonRateUs, OnClick);

namespace {
constexpr float kPopIn = 0.2f;
constexpr float kPulseRest = 1;
constexpr float kPulseUp = 0.15f;
constexpr float kPulseDown = 0.05f;
constexpr float kPulseScale = 1.1f;
}  // namespace

// --- the simple popup -------------------------------------------------------------------------

void RateUs::Start() {
  if (!CommonDefine::ShouldRecommendRate()) gameObject().SetActive(false);
  AdsvertMachine::LogEvent("Rate_Us_Show");
}

void RateUs::RateTouched() {
  AdsvertMachine::LogEvent("Rate_Us_Rate_Touched");
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  // Rating clears the flag that Start checks; cancelling leaves it as it was.
  CommonDefine::SetShouldRecommendRate(false);
  gameObject().SetActive(false);
}

void RateUs::CancelTouched() {
  AdsvertMachine::LogEvent("Rate_Us_Rate_Cancel");
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  gameObject().SetActive(false);
}

// --- the popup with the in-app review ---------------------------------------------------------

void RateUsController::Start() { StartRoutine(Open()); }

Routine RateUsController::Open() {
  // 1. Seen; rate first, cancel later.
  AdsvertMachine::LogEvent("Rate_Us_Show");
  if (BtnRate) BtnRate->SetActive(true);
  if (BtnCancel) BtnCancel->SetActive(false);

  // 2. The rate button pops in, then pulses.
  if (BtnRate) {
    Transform& t = BtnRate->transform();
    const Vector3 size = t.localScale();
    // The button starts at 80% of its authored size and grows back to it, so a scale of 1 goes
    // from 0.8 to 1. OutBack overshoots a little before it settles.
    t.SetLocalScale(size * 0.8f);
    Tweens::Scale(t, size, kPopIn).SetEase(Ease::OutBack).SetIgnoreTimeScale().SetTarget(this).OnComplete([this] {
      RunActionForButtonRate();
    });
  }

  // 3. Cancel after a while (real time: the clear screen may sit paused).
  co_await WaitRealtime(kCancelDelay);
  if (BtnCancel) BtnCancel->SetActive(true);
}

void RateUsController::RunActionForButtonRate() {
  if (!BtnRate) return;
  Transform& t = BtnRate->transform();
  // One round takes 1 + 0.15 + 0.05 + 0.15 + 0.05 + 1 = 2.4 s. The closing rest runs into the next
  // round's opening one, so the button is still for 2 s between double beats. The loop has no end
  // of its own and runs until Kill(this).
  Tweens::CreateSequence()
      .AppendInterval(kPulseRest)
      .Append(Tweens::Scale(t, kPulseScale, kPulseUp).SetEase(Ease::OutBack))
      .Append(Tweens::Scale(t, 1.0f, kPulseDown).SetEase(Ease::Linear))
      .Append(Tweens::Scale(t, kPulseScale, kPulseUp).SetEase(Ease::OutBack))
      .Append(Tweens::Scale(t, 1.0f, kPulseDown).SetEase(Ease::Linear))
      .AppendInterval(kPulseRest)
      .SetLoops(-1)
      .SetIgnoreTimeScale()
      .SetTarget(this);
}

void RateUsController::RateTouched() {
  AdsvertMachine::LogEvent("Rate_Us_Rate_Touched");
  Tweens::Kill(this);
  CommonDefine::SetShouldRecommendRate(false);
  gameObject().SetActive(false);
  // The callback captures nothing of the popup, which is already hidden, so the answer may come at
  // any later time.
  Review::RequestFlow([](bool ready) {
    if (ready) {
      Review::LaunchFlow();
    } else {
      OpenUrl(CommonDefine::Link_Store());
    }
  });
}

void RateUsController::CancelTouched() {
  Tweens::Kill(this);
  AdsvertMachine::LogEvent("Rate_Us_Rate_Cancel");
  gameObject().SetActive(false);
}

// The pop-in's completion callback holds this, so no tween may outlive the popup.
void RateUsController::OnDestroy() { Tweens::Kill(this); }

void RateUsController::DeclareFields(FieldVisitor& f) {
  f.Field("BtnRate", BtnRate);
  f.Field("BtnCancel", BtnCancel);
}

void ButtonRateUs::OnClick() { OpenUrl(CommonDefine::Link_Store()); }

}  // namespace murkwell
