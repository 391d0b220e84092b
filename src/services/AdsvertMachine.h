#pragma once
// The persistent services object: the current game mode and the analytics events. Made before
// the first scene (CreateSelf, called by the program at start-up); on its first frame it counts
// the launch, sets the 60 fps target and checks the analytics service's dependencies.

#include <future>
#include <string>

#include "core/SharedTypes.h"
#include "core/Singleton.h"

namespace murkwell {

class AdsvertMachine : public ComponentOf<AdsvertMachine, Singleton<AdsvertMachine>> {
 public:
  static constexpr const char* kTypeName = "AdsvertMachine";
  using GameMode = murkwell::GameMode;

  // Makes the "RootManager" object with this component.
  static void CreateSelf();

  GameMode CurrentGameMode = GameMode::Normal;

  // A single-value event, to the engine's and the app's analytics (one local store serves both).
  static void LogEvent(const std::string& eventValue);
  // An event with one named integer parameter, to the app analytics.
  static void LogEvent(const std::string& eValue, const std::string& pValue, int iValue);

  bool AnalyticsCollectionEnabled() const { return _analyticsCollection; }

  void Start() override;

 private:
  Routine WaitForDependencyCheck(std::shared_future<std::string> status);
  bool _analyticsCollection = false;
};

}  // namespace murkwell
