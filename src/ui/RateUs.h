#pragma once
// Asking for a rating, made by the clear screen after every third stage while the player hasn't
// rated yet ("Prefaps/UI/RateUs").
//
//   RateUs            the simple popup: rate stores "don't ask again"; cancel asks again three
//                     stages later.
//   RateUsController  the popup with the store's in-app review: the rate button pops in and
//                     pulses, cancel shows after 3 s; rate asks for the review flow and falls back
//                     to the store page when there is none (the desktop has none).
//   ButtonRateUs      opens the store page.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace murkwell {

class RateUs : public ComponentOf<RateUs> {
 public:
  static constexpr const char* kTypeName = "RateUs";
  void RateTouched();
  void CancelTouched();
  void Start() override;
};

class RateUsController : public ComponentOf<RateUsController> {
 public:
  static constexpr const char* kTypeName = "RateUsController";
  static constexpr float kCancelDelay = 3;

  Ref<GameObject> BtnRate;
  Ref<GameObject> BtnCancel;

  void RateTouched();
  void CancelTouched();
  void RunActionForButtonRate();

  void Start() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine Open();
};

class ButtonRateUs : public ComponentOf<ButtonRateUs> {
 public:
  static constexpr const char* kTypeName = "ButtonRateUs";
  void OnClick();
};

}  // namespace murkwell
