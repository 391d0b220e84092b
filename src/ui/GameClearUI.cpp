/*
 * Runs the screen that closes a won stage. Start reads the stage's counts once into _count, stores
 * the progress, sets up the rows and starts TitleEffect, which plays the letters, opens the panel
 * and hands over to ChompSequence. Only when that ends does _shouldUpdate let Update drain _count
 * into the food bank label, so the rows are first written with their full counts. The stored food
 * bank is final by then, and _foodBank is just the number on display catching up with it.
 * LetterTitle is a free routine that the game-over screen runs too.
 */
#include "ui/GameClearUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/Names.h"
#include "core/SceneTransition.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UiTween.h"
#include "play/CounterAttackMode.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "services/AdsvertMachine.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"
#include "ui/FishHubController.h"
#include "ui/GameUIManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(GameClearUI);
// GameUIManager finds the next-stage button by comparing its bound action with the text
// "GameClearUI.ContinueGameClearTouched", so a new name for this handler has to be changed there
// as well.
MURKWELL_REGISTER_ACTION(GameClearUI, ContinueGameClearTouched);
MURKWELL_REGISTER_ACTION(GameClearUI, SelectTouched);

namespace {
constexpr float kLeaveFade = 0.15f;
constexpr float kChomp = 0.4f;            // d of the chomp sequence
constexpr float kChompRise = 50;          // the chomp picture rises this far while it grows
constexpr float kLetterStagger = 0.25f;   // each letter pops this much after the one before
constexpr float kLetterGrow = 0.25f;
constexpr float kLetterSwing = 1.5f;      // one way of the swing
constexpr float kLetterSwingHeight = 20;
constexpr float kAfterBursts = 0.1f;
constexpr float kLettersGone = 1.5f;
constexpr float kEndingDrop = 9;          // the closing particles start this far under the player
constexpr int kLayersUp = 3;
constexpr int kRateEvery = 3;
constexpr const char* kRateUsTemplate = "Prefaps/UI/RateUs";

// Rows must stand in rising order of lastStage, because RankTitle takes the first row that reaches
// the stage. A row covers the stages after the previous row's last one: the row ending at 16
// stands for 11 to 16.
struct RankRow {
  int lastStage;
  const char* title;
};
// The player's rank by the stage just cleared; past the table the first title again.
constexpr RankRow kRanks[] = {
    {3, "Newbie Nibbler"},         {8, "Bottom Feeder"},      {10, "Minnow Muncher"},
    {16, "Guppie Guzzler"},        {21, "Plankton Polisher"}, {28, "Hungry Hunter"},
    {34, "Cod Cruncher"},          {40, "Flouder Pounder"},   {46, "Persistent Predator"},
    {55, "Greedy Gobbler"},        {60, "Cuttlefish Consumer"},
};

struct ChompRow {
  GameClearUI::Kind kind;
  const char* sound;
  EVibrationType vibration;
};
// ChompSequence looks up count and label by kind, so the order here decides only the order on
// screen. Update drains the kinds from a list of its own in the same order; change both together
// to keep them alike.
constexpr ChompRow kChompOrder[] = {
    {GameClearUI::Small, AudiosName::SE_EAT_SMALL, EVibrationType::VibrateSuperLight_Peek},
    {GameClearUI::Normal, AudiosName::SE_EAT_NORMAL, EVibrationType::VibrateSuperLight_Peek},
    {GameClearUI::Big, AudiosName::SE_EAT_BIG, EVibrationType::VibrateLight_Pop},
    {GameClearUI::PearlWhite, AudiosName::SE_EAT_PEARL, EVibrationType::VibrateLight_Pop},
    {GameClearUI::PearlBlack, AudiosName::SE_EAT_PEARL, EVibrationType::VibrateLight_Pop},
    {GameClearUI::StarFish, AudiosName::SE_GET_ITEM, EVibrationType::VibrateLight_Pop},
};

SoundManager& Sound() { return *SoundManager::Instance(); }
void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}
// Searches first and asks for Instance() only when a manager is present; callers get null in a
// scene without a stage and have to check for it.
GameManager* Manager() { return FindObjectOfType<GameManager>() ? GameManager::Instance() : nullptr; }
bool TimeAttack() { return AdsvertMachine::Instance()->CurrentGameMode == GameMode::TimeAttack; }

// Where a UI object stands in the world the main camera shows.
Vector3 UiToWorld(const Transform& ui) {
  Camera* uiCamera = Camera::ui();
  Camera* game = Camera::main();
  if (!uiCamera || !game) return ui.position();
  Vector3 screen = uiCamera->WorldToScreenPoint(ui.position());
  // Minus the camera's z is its distance to the world plane z = 0, used as the depth for the way
  // back from the screen: a camera at z = -10 gives 10. Without it the depth measured by the UI
  // camera would be used.
  screen.z = -game->transform().position().z;
  return game->ScreenToWorldPoint(screen);
}

// The template stays hidden and untouched, so it can serve again; the copy is placed before it is
// switched on, so it doesn't start at the template's position.
void Burst(const Ref<GameObject>& source, Vector3 at) {
  if (!source) return;
  GameObject& copy = Instantiate(*source);
  copy.transform().SetPosition(at);
  copy.SetActive(true);
}
}  // namespace

// --- the letters ------------------------------------------------------------------------------

Routine LetterTitle(Component& owner, GameObject& parent, const Ref<GameObject>& pearl, const Ref<GameObject>& bubble,
                    int layersUp) {
  (void)owner;
  // The routine keeps its own list, so the same letters are handled after the wait even if the
  // parent's children change meanwhile. The parameters are references, which a coroutine doesn't
  // copy: the objects behind them must outlive the waits, as the fields passed by both screens do.
  std::vector<Ref<GameObject>> letters;
  for (auto& child : parent.children()) letters.emplace_back(child.get());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    GameObject& letter = *letters[i];
    letter.SetActive(true);
    // The raise is added to the current depth, so it adds up over repeated showings. The game-over
    // screen, which can show again, passes 0.
    if (auto* picture = letter.GetComponent<Picture>()) picture->depth += layersUp;
    Transform& t = letter.transform();
    // A second showing (another game over) plays the same tweens again from the letter's rest.
    auto* swing = letter.GetComponent<PositionTween>();
    // A swing left from an earlier showing holds the rest position in its from; the letter's
    // current position could be anywhere along the swing and would shift the letter a little at
    // each showing.
    const Vector3 at = swing ? swing->from : t.localPosition();
    if (swing) {
      swing->SetEnabled(false);
      t.SetLocalPosition(at);
    }
    auto* grow = letter.GetComponent<ScaleTween>();
    const Vector3 size = grow ? grow->to : t.localScale();
    if (!grow) grow = &letter.AddComponent<ScaleTween>();
    // The growth starts only after its delay, so the letter has to be shrunk here or it would
    // stand at full size until its turn.
    t.SetLocalScale(Vector3{});
    grow->from = Vector3{};
    grow->to = size;
    grow->duration = kLetterGrow;
    // The first letter waits 0.25 s, the second 0.5 s, the third 0.75 s. As each grows for 0.25 s,
    // one is full just when the next begins.
    grow->delay = kLetterStagger * static_cast<float>(i) + kLetterStagger;
    grow->ignoreTimeScale = false;
    // On a second showing the tween still carries the callback of the first; without this the
    // swing would be started once more for each showing.
    grow->onFinished.Clear();
    grow->ResetToBeginning();
    grow->PlayForward();
    // Then the endless swing, odd letters up and even ones down.
    Ref<GameObject> ref(&letter);
    const float dy = (i % 2 == 1) ? kLetterSwingHeight : -kLetterSwingHeight;
    // Runs after this loop has ended, so it holds its values by copy and looks the letter up again
    // through ref, which is empty if the letter is gone. The index counts from 0, so the first
    // letter goes down.
    grow->onFinished.Add([ref, at, dy] {
      if (!ref) return;
      auto* swing = ref->GetComponent<PositionTween>();
      if (!swing) swing = &ref->AddComponent<PositionTween>();
      swing->from = at;
      swing->to = at + Vector3{0, dy, 0};
      swing->duration = kLetterSwing;
      swing->style = TweenStyle::PingPong;
      swing->ignoreTimeScale = false;
      swing->ResetToBeginning();
      swing->PlayForward();
    });
  }
  // With n letters the last one is full at (n + 1) x 0.25 s. For 8 letters that is 2.25 s against
  // a wait of 3 s, which leaves 0.75 s of swinging before the bursts.
  co_await Wait(static_cast<float>(letters.size()) * kLetterStagger + 1.0f);
  for (auto& letter : letters) {
    if (!letter) continue;
    const Vector3 at = UiToWorld(letter->transform());
    Burst(pearl, at);
    Burst(bubble, at);
  }
  co_await Wait(kAfterBursts);
}

// --- the screen's start -----------------------------------------------------------------------

void GameClearUI::Start() {
  GameManager* gm = Manager();
  // Kept apart from the stored current stage, which ContinueGameClearTouched raises; the unlock
  // and the rating question are about the stage just won.
  _playedStage = gm ? gm->CurrentStage : CommonDefine::GetCurrentStage();

  // 1. The hub's portraits, copied into the tally's rows.
  std::vector<Picture*> hub;
  if (GameUIManager* hud = FindObjectOfType<GameUIManager>(); hud && hud->GetFishHub())
    hub = hud->GetFishHub()->GetListFishOnHub();
  // Portraits and holders are paired by index up to the end of the shorter list; an empty holder
  // or portrait skips its pair without moving the later ones.
  for (std::size_t i = 0; i < hub.size() && i < _listFishEnding.size(); ++i) {
    if (!_listFishEnding[i] || !hub[i]) continue;
    GameObject& copy = GameObject::Create("Portrait", &_listFishEnding[i]->transform());
    copy.SetLayer(_listFishEnding[i]->layer());
    auto& picture = copy.AddComponent<Picture>();
    picture.spriteName = hub[i]->spriteName;
    picture.width = hub[i]->width;
    picture.height = hub[i]->height;
    picture.depth = hub[i]->depth + kLayersUp;
    // A portrait hidden in the hub stays hidden in the tally as well; step 7 applies the same
    // state to its count label.
    copy.SetActive(hub[i]->gameObject().activeSelf());
    copy.transform().SetLocalPosition(Vector3{});
    copy.transform().SetLocalScale(hub[i]->transform().localScale());
  }

  // 2. What was eaten.
  if (gm) {
    // Copied once, as the tally counts these down and must leave the manager's numbers alone.
    // Without a manager they all stay 0 and only the stage progress is stored.
    _count[Small] = gm->GetFishNumber(FishSize::Small);
    _count[Normal] = gm->GetFishNumber(FishSize::Normal);
    _count[Big] = gm->GetFishNumber(FishSize::Big);
    _count[StarFish] = gm->GetTotalStarfish();
    _count[PearlWhite] = gm->TotalPearlWhite;
    _count[PearlBlack] = gm->TotalPearlBlack;
  }

  // 3. Step sizes: each fish kind drains in about 1 / time_step steps, one at a time for few.
  _factorSmall = std::max(static_cast<float>(_count[Small]) * time_step, 1.0f);
  _factorNormal = std::max(static_cast<float>(_count[Normal]) * time_step, 1.0f);
  _factorBig = std::max(static_cast<float>(_count[Big]) * time_step, 1.0f);
  _countTime = time_step;

  // 4-5. The progress, stored before anything moves, so leaving early loses nothing.
  int tally = 0;
  for (int k = 0; k < kKinds; ++k) tally += _count[k];
  StoreProgress(tally);

  // 6. The clear is heard, and its tune.
  Sound().PlaySound(AudiosName::SE_CLEAR, false);
  Sound().PlayMusic(AudiosName::MUSIC_PERFECT);

  // 7. Rows for what there is.
  for (int k = 0; k < 3; ++k)
    if (Label* label = LabelOf(static_cast<Kind>(k)); label && k < static_cast<int>(hub.size()) && hub[k])
      label->gameObject().SetActive(hub[k]->gameObject().activeSelf());
  for (Kind k : {PearlBlack, PearlWhite, StarFish})
    if (Label* label = LabelOf(k)) label->gameObject().SetActive(_count[k] > 0);
  // Comes after the rows have been shown or hidden, so that the grid is laid out for their final
  // state.
  if (GridFish) GridFish->Reposition();
  Show(_normalContent, true);
  Show(_clearContent, false);

  StartRoutine(TitleEffect());
}

void GameClearUI::StoreProgress(int tally) {
  // The old balance is kept for display while the new one is stored at once. With 120 in the bank
  // and a tally of 30, 150 is stored, the label starts at 120 and Update brings it up to 150.
  _foodBank = CommonDefine::GetFoodBank();
  if (LblFoodBank) LblFoodBank->text = "Food Bank: " + std::to_string(_foodBank);
  CommonDefine::SetFoodBank(_foodBank + tally);

  if (TimeAttack()) {
    // What the clock has left goes on to the next time-attack stage, label or not.
    if (auto remain = AttackClockRemain()) {
      if (LblCurrentRanking) LblCurrentRanking->text = ClockText(*remain);
      CounterAttackMode::SetTimeRemain(*remain);
    }
    // Only a win on the newest open stage opens another. With stage 10 as the newest, winning 10
    // opens 11, while replaying 4 changes nothing and can't set the progress back.
    if (_playedStage == CommonDefine::GetUnlockStageAttackMode())
      CommonDefine::SetUnlockStageAttackMode(_playedStage + 1);
  } else {
    if (LblCurrentRanking) LblCurrentRanking->text = GetCurrentRanking();
    if (_playedStage == CommonDefine::GetUnlockedStage()) CommonDefine::SetUnlockedStage(_playedStage + 1);
  }
}

std::optional<float> GameClearUI::AttackClockRemain() const {
  // The HUD's own clock first; a scene without that link may still hold one.
  CounterAttackMode* clock = nullptr;
  if (GameUIManager* hud = FindObjectOfType<GameUIManager>()) clock = hud->CounterAttackMode.get();
  if (!clock) clock = FindObjectOfType<CounterAttackMode>();
  // Empty is not the same as 0 seconds: without a clock StoreProgress leaves the stored time and
  // the label alone, whereas a clock at 0 is stored as 0.
  if (!clock) return std::nullopt;
  return clock->GetRemainSecond();
}

// --- the title effect and the chomps ----------------------------------------------------------

Routine GameClearUI::TitleEffect() {
  // 1. The letters alone, over the closing particles.
  _shouldUpdate = false;
  Show(_gameClearUI, false);
  Show(_parrentListEffect, true);
  Show(_imgChop, false);
  if (_endingPoolParticle) {
    Vector3 at = _endingPoolParticle->transform().position();
    if (GameManager* gm = Manager(); gm && gm->Player()) {
      const Vector3 p = gm->Player()->transform().position();
      // The player gives x and y only; the depth stays that of the template, so the particles keep
      // their layer.
      at = {p.x, p.y - kEndingDrop, at.z};
    }
    Burst(_endingPoolParticle, at);
  }

  // 2-4. The letters pop, swing, and burst.
  if (_parrentListEffect) co_await LetterTitle(*this, *_parrentListEffect, _particlePeal, _particleBubble, kLayersUp);

  // 5. A splash, and the letters are gone.
  CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
  Sound().PlaySound(AudiosName::SE_JUMPTOWATER, false);
  if (_parrentListEffect)
    for (auto& letter : _parrentListEffect->children()) letter->SetActive(false);
  co_await Wait(kLettersGone);

  // 6. The panel, its buttons held back until the chomps are done.
  Show(_parrentListEffect, false);
  Show(_gameClearUI, true);
  _listButtons.clear();
  if (_gameClearUI)
    for (Button* button : _gameClearUI->GetComponentsInChildren<Button>(true))
      if (button->gameObject().activeSelf()) _listButtons.emplace_back(&button->gameObject());
  ShowButtons(false);
  co_await ChompSequence();
}

Routine GameClearUI::ChompSequence() {
  for (const ChompRow& row : kChompOrder) {
    const int count = _count[row.kind];
    Label* label = LabelOf(row.kind);
    if (count <= 0 || !label) {
      // A kind with nothing to show still takes 0.2 s against 0.6 s for a full chomp, so the
      // sequence runs from 1.2 s with six empty kinds to 3.6 s with six filled ones.
      co_await Wait(kChomp / 2);
      continue;
    }
    GameObject* chomp = _gameClearUI ? AddChompImg(label->transform().position(), *_gameClearUI, kChomp) : nullptr;
    CustomVibration::Do(row.vibration);
    Sound().PlaySound(row.sound, false);
    co_await Wait(kChomp);
    // The number appears when the picture has fully grown over it, and is uncovered as the picture
    // fades in the next 0.2 s.
    label->text = std::to_string(count);
    if (chomp) AlphaTween::Begin(*chomp, kChomp / 2, 0).ignoreTimeScale = false;
    co_await Wait(kChomp / 2);
  }
  // From here on Update may change the counts; set any earlier, rows still to come would show a
  // number already partly drained.
  _shouldUpdate = true;
  ShowButtons(true);
  CheckShowRateUsPopup();
}

// Returns the picture at the start of its rise, growth and fade-in, which all last the same
// duration; fading it out is up to the caller. Null without a template, in which case
// ChompSequence still plays sound and number.
GameObject* GameClearUI::AddChompImg(Vector3 pos, GameObject& parrentChomp, float duration) {
  if (!_imgChop) return nullptr;
  GameObject& chomp = Instantiate(*_imgChop, &parrentChomp.transform());
  chomp.SetActive(true);
  chomp.transform().SetPosition(pos);
  chomp.transform().SetLocalScale(Vector3{});
  if (auto* picture = chomp.GetComponent<Picture>()) picture->color.a = 0;
  // Read after the world position is set under the new parent, so that the rise starts from the
  // label's place in the parent's own coordinates.
  const Vector3 at = chomp.transform().localPosition();
  auto& fade = AlphaTween::Begin(chomp, duration, 1);
  fade.from = 0;
  fade.ignoreTimeScale = false;
  auto& rise = PositionTween::Begin(chomp, duration, at + Vector3{0, kChompRise, 0});
  rise.ignoreTimeScale = false;
  auto& grow = ScaleTween::Begin(chomp, duration, Vector3::One());
  grow.ignoreTimeScale = false;
  return &chomp;
}

void GameClearUI::ShowButtons(bool show) {
  for (auto& button : _listButtons)
    if (button) button->SetActive(show);
}

// --- the tally --------------------------------------------------------------------------------

int GameClearUI::StepSize(Kind kind) const {
  const float factor = kind == Small ? _factorSmall : kind == Normal ? _factorNormal : _factorBig;
  // With 50 fish and time_step 0.05 the factor is 2.5 and the step 2; with 70 it is 3.5 and the
  // step 4.
  return static_cast<int>(std::nearbyint(factor));  // the default rounding: a half to the even neighbour
}

Label* GameClearUI::LabelOf(Kind kind) const {
  switch (kind) {
    case Small: return LblQuantityFish1.get();
    case Normal: return LblQuantityFish2.get();
    case Big: return LblQuantityFish3.get();
    case PearlWhite: return LabelPearlWhite.get();
    case PearlBlack: return LabelPearlBlack.get();
    case StarFish: return LblStarFish.get();
    default: return nullptr;
  }
}

void GameClearUI::Update() {
  if (!_shouldUpdate) return;
  _countTime -= Time::deltaTime();
  // At most one step is taken per frame, however long the frame was, and the countdown restarts
  // from the full time_step.
  if (_countTime >= 0) return;
  _countTime = time_step;
  for (Kind kind : {Small, Normal, Big, PearlWhite, PearlBlack, StarFish}) {
    if (_count[kind] <= 0) continue;
    // The last step takes only what is left: 3 fish with a step of 4 give 3. So the amounts add up
    // to exactly the tally that StoreProgress stored, and the label ends on the stored balance.
    const int amount = std::min(_count[kind], std::max(StepSize(kind), 1));
    _count[kind] -= amount;
    // A kind without a label is skipped by the chomps but still drained here, since its count is
    // part of the stored tally.
    UpdateFoodBank(LabelOf(kind), _count[kind], amount);
    return;
  }
}

void GameClearUI::UpdateFoodBank(Label* label, int number, int factor) {
  if (label) label->text = std::to_string(number);
  _foodBank += factor;
  if (LblFoodBank) LblFoodBank->text = "Food Bank: " + std::to_string(_foodBank);
}

// --- ranks and clock --------------------------------------------------------------------------

std::string GameClearUI::RankTitle(int stage) {
  // Stage 9 passes the rows ending at 3 and 8 and stops at the one ending at 10, "Minnow Muncher".
  for (const RankRow& row : kRanks)
    if (stage <= row.lastStage) return row.title;
  return kRanks[0].title;
}

std::string GameClearUI::GetCurrentRanking() {
  return "You've earned the rank of: " + RankTitle(CommonDefine::GetCurrentStage());
}

std::string GameClearUI::ClockText(float seconds) {
  // Fractions are cut off and a clock below zero reads as 0:00:00. 3725.9 s becomes 3725, shown as
  // 1:02:05.
  const int total = std::max(0, static_cast<int>(seconds));
  char text[64];
  std::snprintf(text, sizeof text, "Time Attack Clock: %d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return text;
}

// --- rating and buttons -----------------------------------------------------------------------

void GameClearUI::CheckShowRateUsPopup() {
  // Stage 9 qualifies and stage 10 doesn't. Stage 0 needs its own check, because 0 is a multiple
  // of 3 too.
  if (_playedStage <= 0 || _playedStage % kRateEvery != 0 || !CommonDefine::ShouldRecommendRate()) return;
  GameObject* source = Resources::Load(kRateUsTemplate);
  if (!source) {
    Log::Error(std::string("GameClearUI: no rate-us popup at ") + kRateUsTemplate);
    return;
  }
  // The popup becomes a sibling of this screen, or its child when the screen has no parent.
  Transform* parent = transform().parent();
  GameObject& popup = Instantiate(*source, parent ? parent : &transform());
  popup.SetActive(true);
}

void GameClearUI::ContinueGameClearTouched() {
  if (!CanTouch) return;
  Sound().PlaySound(AudiosName::SE_BUTTON, false);
  // No scene change follows on this path, so CanTouch stays true and SelectTouched can still lead
  // out of the all-cleared panel.
  if (CommonDefine::GetCurrentStage() >= CommonDefine::Max_Stage) {
    Show(_normalContent, false);
    Show(_clearContent, true);
    AdsvertMachine::LogEvent("GameClear", "AllClear", 1);
    return;
  }
  // Cleared before the stage is raised, so a second touch during the fade can't skip a stage.
  CanTouch = false;
  AdsvertMachine::LogEvent("GameClear", "NextStage", 1);
  CommonDefine::SetCurrentStage(CommonDefine::GetCurrentStage() + 1);
  SceneTransition::Instance()->TransitionFade(SceneName::SELECTSCENE, kLeaveFade);
}

void GameClearUI::SelectTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  Sound().PlaySound(AudiosName::SE_BUTTON, false);
  SceneTransition::Instance()->TransitionFade(SceneName::TITLE, kLeaveFade);
}

void GameClearUI::DeclareFields(FieldVisitor& f) {
  f.Field("LblQuantityFish1", LblQuantityFish1);
  f.Field("LblQuantityFish2", LblQuantityFish2);
  f.Field("LblQuantityFish3", LblQuantityFish3);
  f.Field("LblStarFish", LblStarFish);
  f.Field("LabelPearlWhite", LabelPearlWhite);
  f.Field("LabelPearlBlack", LabelPearlBlack);
  f.Field("LblFoodBank", LblFoodBank);
  f.Field("LblCurrentRanking", LblCurrentRanking);
  // The range bounds the step sizes as well as the pace: at 1 each fish kind empties in a single
  // step, at 0.001 up to 1499 fish still drain one at a time.
  f.Field("time_step", time_step, Limits::Between(0.001, 1));
  f.Field("GridFish", GridFish);
  f.Field("_imgChop", _imgChop);
  f.Field("_gameClearUI", _gameClearUI);
  f.Field("_parrentListEffect", _parrentListEffect);
  f.Field("_particlePeal", _particlePeal);
  f.Field("_particleBubble", _particleBubble);
  f.Field("_endingPoolParticle", _endingPoolParticle);
  f.Field("_listFishEnding", _listFishEnding);
  f.Field("_normalContent", _normalContent);
  f.Field("_clearContent", _clearContent);
  f.Field("CanTouch", CanTouch);
}

}  // namespace murkwell
