#include "ui/EffectManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/AudiosName.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(EffectManager);

namespace {
// Pop-ups and texts start small and grow while they rise.
constexpr float kPopStartScale = 0.1f;
constexpr float kPopDuration = 0.3f;
constexpr float kPopHold = kPopDuration + 0.2f;  // counted from the start, while it grows
// Score pop-ups.
constexpr float kScoreRise = 50;
constexpr float kScoreFlyDuration = 0.9f;
constexpr float kScoreLandingOffsetX = 40;
const Color kNegativeScoreColor{1, 0, 0, 1};
// Texts flying to a world point.
constexpr float kTextFlyDuration = 0.5f;
// Texts that rise and vanish.
constexpr float kTextRise = 100;
constexpr float kTextHold = 0.5f;
constexpr float kTextEdgeRoom = 12;  // a rising text keeps this far from the screen's sides
// Texts that fade in while gliding.
constexpr float kFadeDuration = 0.75f;
constexpr float kFadeInShare = 0.65f;
// Flourishes.
constexpr int kFlourishChanceMax = 50;  // a draw of 0..99 at or below this shows nothing
constexpr float kFlourishOffsetX = 0.2f;
constexpr float kFlourishOffsetYMin = 0.1f;
constexpr float kFlourishOffsetYMax = 0.3f;
constexpr float kFlourishGrowDuration = 0.15f;
constexpr float kFlourishLife = 0.9f;
// Warning marks.
constexpr float kUiHalfHeight = 375;
constexpr float kMarkTopRoomFactor = 3.5f;  // the top clamp leaves 3.5 mark heights free
constexpr float kArrowOffsetFactor = 0.65f;
constexpr float kArrowRise = 30;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kBlinkInterval = 0.2f;
constexpr int kBlinkToggles = 5;
constexpr float kMarkHold = 1.2f;

// A world point seen by the game camera, in the space `uiObject` is placed in (its parent's, or
// UI space when it has none).
Vector3 ProjectBeside(Vector3 worldPoint, const Transform& uiObject) {
  if (const Transform* parent = uiObject.parent()) return ProjectToUI(worldPoint, *parent);
  Camera* game = Camera::main();
  Camera* ui = Camera::ui();
  if (!game || !ui) return {worldPoint.x, worldPoint.y, 0};
  Vector3 viewport = game->WorldToViewportPoint(worldPoint);
  viewport.z = 0;
  Vector3 uiPoint = ui->ViewportToWorldPoint(viewport);
  uiPoint.z = 0;
  return uiPoint;
}

// Moves a text's middle sideways so that, printed `scale` times its size, it stays inside the
// screen (kTextEdgeRoom UI units clear of either side). A text wider than the screen is centred.
Vector3 KeepTextOnScreen(Vector3 at, const Label& label, float scale, const Transform& uiObject) {
  Camera* ui = Camera::ui();
  if (!ui) return at;
  auto edge = [&](float viewportX) {
    Vector3 p = ui->ViewportToWorldPoint({viewportX, 0.5f, 0});
    if (const Transform* parent = uiObject.parent()) p = parent->InverseTransformPoint(p);
    return p.x;
  };
  const float left = edge(0) + kTextEdgeRoom, right = edge(1) - kTextEdgeRoom;
  const float width = label.printedSize().x * scale;
  const float before = width * label.pivot.x, after = width - before;
  if (right - left <= width)
    at.x = (left + right) * 0.5f - (after - before) * 0.5f;
  else
    at.x = std::clamp(at.x, left + before, right - after);
  return at;
}

// The state one pop-up or floating text carries while it runs.
struct PopUp {
  Ref<Label> label;
  float duration = kPopDuration;
  int score = 0;  // the stage's score when the pop-up was made (score pop-ups)
  float scale = 1;
  Sequence sequence;
};

std::string ScoreText(int score) { return (score > 0 ? "+" : "") + std::to_string(score); }

// The score as it is now; 0 (logged by the lookup) without a stage manager.
int CurrentScore() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->GetScore() : 0;
}

void WriteScoreLabel(int score) {
  if (GameManager* manager = GameManager::Instance()) manager->UpdateLabelScore(score);
}

void DestroyLabel(const Ref<Label>& label) {
  if (label) Destroy(label->gameObject());
}
}  // namespace

// --- joining the stage --------------------------------------------------------------------------

void EffectManager::Awake() {
  GameManager* manager = GetComponentInParent<GameManager>();
  if (!manager) return;
  _joined = manager;
  manager->JoinEffects(this);
  manager->ScorePopped.Add([this](Vector3 from, Vector3 to, int score, FishSize size) {
    AddEffectScoreFrom(from, to, score, size);
  }, this);
  manager->FishParticle.Add([this](Vector3 at) { AddParticleEat(at); }, this);
  manager->PearlParticle.Add([this](Vector3 at) { AddParticlePearl(at); }, this);
  manager->TextPopped.Add([this](Vector3 at, std::string text, Color color, float scale) {
    AddTextEffect(at, text, color, scale);
  }, this);
  manager->TextFlown.Add([this](Vector3 from, Vector3 to, std::string text, float factor) {
    AddTextEffectTo(from, to, text, factor);
  }, this);
  manager->TextFaded.Add([this](Vector3 from, Vector3 to, std::string text, Color color, float scale) {
    AddTextEffectFadeTo(from, to, text, color, scale);
  }, this);
  manager->MonsterWarned.Add([this](Transform& target) { AddWarningMark(target); }, this);
}

void EffectManager::OnDestroy() {
  GameManager* manager = _joined.get();
  if (!manager) return;
  manager->ScorePopped.RemoveOwner(this);
  manager->FishParticle.RemoveOwner(this);
  manager->PearlParticle.RemoveOwner(this);
  manager->TextPopped.RemoveOwner(this);
  manager->TextFlown.RemoveOwner(this);
  manager->TextFaded.RemoveOwner(this);
  manager->MonsterWarned.RemoveOwner(this);
}

// --- wiring from the stage's first frame -------------------------------------------------------

void EffectManager::SetScoreText(Label* text) { _scoreText = text; }

void EffectManager::SetWarningText(Picture* img, GameObject* arrow) {
  _monsterWaningMark = img;
  ArrowObj = arrow;
  if (_monsterWaningMark) _monsterWaningMark->gameObject().SetActive(false);
  if (ArrowObj) ArrowObj->SetActive(false);
}

// --- particles -------------------------------------------------------------------------------------

// The copies are left to the particle templates to remove (AutoDestroy on them).
void EffectManager::AddParticleEat(Vector3 atPos) {
  if (!_particleEat) return;
  GameObject& particle = Instantiate(*_particleEat, &transform());
  particle.SetActive(true);
  particle.transform().SetPosition(atPos);
}

void EffectManager::AddParticlePearl(Vector3 atPos) {
  if (!_particlePearl) return;
  GameObject& particle = Instantiate(*_particlePearl, &transform());
  particle.SetActive(true);
  particle.transform().SetPosition(atPos);
}

// --- score pop-ups and texts -----------------------------------------------------------------------

void EffectManager::AddEffectScoreFrom(Vector3 from, Vector3 to, int score, FishSize sizeofFish) {
  if (!_scoreText) {
    Log::Warning("EffectManager: no score text to copy for a score pop-up");
    AddRandomEffect(sizeofFish);
    return;
  }
  Transform* parent = _scoreText->transform().parent();
  GameObject& copy = Instantiate(_scoreText->gameObject(), parent);
  copy.SetActive(true);
  Transform& t = copy.transform();
  Vector3 at = ProjectBeside(from, _scoreText->transform());
  at = StackOverRising(at, *copy.GetComponent<Label>());
  t.SetLocalPosition({at.x, at.y, 0});

  auto pop = std::make_shared<PopUp>();
  pop->label = copy.GetComponent<Label>();
  pop->label->text = ScoreText(score);
  if (score < 0) pop->label->color = kNegativeScoreColor;
  t.SetLocalScale({kPopStartScale, kPopStartScale, kPopStartScale});
  pop->duration = kPopDuration;
  pop->score = CurrentScore();  // what the label shows when this one lands, whatever comes later

  // Grows while it rises, holds, then flies to the score label and writes the captured score.
  const Vector3 landing{to.x + kScoreLandingOffsetX, to.y, to.z};
  pop->sequence = Tweens::CreateSequence()
                      .Insert(0, Tweens::Scale(t, pop->scale, pop->duration))
                      .Insert(0, Tweens::LocalMoveY(t, t.localPosition().y + kScoreRise, pop->duration))
                      .Insert(kPopHold, Tweens::LocalMove(t, landing, kScoreFlyDuration))
                      .AppendCallback([pop] {
                        WriteScoreLabel(pop->score);
                        DestroyLabel(pop->label);
                        pop->sequence.Kill();
                      })
                      .SetTarget(this);

  AddRandomEffect(sizeofFish);
}

// Bites in a row, a suction or a school bonus start several pop-ups at the player at once;
// printed over each other "+500" and "+10" read as one number. Each new one starts a line above
// any still rising or holding within a label's width of it.
Vector3 EffectManager::StackOverRising(Vector3 at, Label& popUp) {
  const float now = Time::time();
  std::erase_if(_rising, [now](const RisingPopUp& r) { return !r.label || r.until <= now; });
  const float line = popUp.height, width = popUp.width;
  for (bool moved = true; moved;) {
    moved = false;
    for (const RisingPopUp& r : _rising) {
      // Only ever upwards: (y + line) - y may round below `line`, and a move in place would
      // never end the loop.
      const float above = r.start.y + line;
      if (std::fabs(at.x - r.start.x) < width && std::fabs(at.y - r.start.y) < line && above > at.y) {
        at.y = above;
        moved = true;
      }
    }
  }
  _rising.push_back({Ref<Label>(&popUp), at, now + kPopHold});
  return at;
}

void EffectManager::AddTextEffectTo(Vector3 from, Vector3 to, const std::string& text, float factorScale) {
  if (!_scoreText) {
    Log::Warning("EffectManager: no score text to copy for the text \"" + text + "\"");
    return;
  }
  GameObject& copy = Instantiate(_scoreText->gameObject(), _scoreText->transform().parent());
  copy.SetActive(true);
  Transform& t = copy.transform();
  t.SetLocalPosition(ProjectBeside(from, _scoreText->transform()));

  auto pop = std::make_shared<PopUp>();
  pop->label = copy.GetComponent<Label>();
  pop->label->text = text;
  t.SetLocalScale({kPopStartScale, kPopStartScale, kPopStartScale});
  pop->duration = kPopDuration;
  pop->scale = factorScale;
  pop->score = CurrentScore();

  // Like a score pop-up, but it flies to a world point; it too writes the captured score.
  pop->sequence = Tweens::CreateSequence()
                      .Insert(0, Tweens::Scale(t, pop->scale, pop->duration))
                      .Insert(0, Tweens::LocalMoveY(t, t.localPosition().y + kScoreRise, pop->duration))
                      .Insert(kPopHold, Tweens::Move(t, to, kTextFlyDuration).SetEase(Ease::OutSine))
                      .AppendCallback([pop] {
                        WriteScoreLabel(pop->score);
                        DestroyLabel(pop->label);
                        pop->sequence.Kill();
                      })
                      .SetTarget(this);
}

void EffectManager::AddTextEffect(Vector3 from, const std::string& text, Color color, float scale) {
  if (!_scoreText) {
    Log::Warning("EffectManager: no score text to copy for the text \"" + text + "\"");
    return;
  }
  GameObject& copy = Instantiate(_scoreText->gameObject(), _scoreText->transform().parent());
  auto pop = std::make_shared<PopUp>();
  pop->label = copy.GetComponent<Label>();
  pop->label->color = color;
  copy.SetActive(true);
  Transform& t = copy.transform();
  pop->label->text = text;
  t.SetLocalPosition(KeepTextOnScreen(ProjectBeside(from, _scoreText->transform()), *pop->label, scale, t));
  t.SetLocalScale({kPopStartScale, kPopStartScale, kPopStartScale});
  pop->duration = kPopDuration;
  pop->scale = scale;

  // Grows while it rises, and is gone half a second after it appeared.
  pop->sequence = Tweens::CreateSequence()
                      .Insert(0, Tweens::Scale(t, pop->scale, pop->duration))
                      .Insert(0, Tweens::LocalMoveY(t, t.localPosition().y + kTextRise, pop->duration))
                      .InsertCallback(kTextHold,
                                      [pop] {
                                        DestroyLabel(pop->label);
                                        pop->sequence.Kill();
                                      })
                      .SetTarget(this);
}

void EffectManager::AddTextEffectFadeTo(Vector3 from, Vector3 to, const std::string& text, Color color,
                                        float factorScale) {
  if (!_scoreText) {
    Log::Warning("EffectManager: no score text to copy for the text \"" + text + "\"");
    return;
  }
  const Vector3 start = ProjectBeside(from, _scoreText->transform());
  const Vector3 end = ProjectBeside(to, _scoreText->transform());

  GameObject& copy = Instantiate(_scoreText->gameObject(), _scoreText->transform().parent());
  auto pop = std::make_shared<PopUp>();
  pop->label = copy.GetComponent<Label>();
  pop->label->color = color;
  copy.SetActive(true);
  Transform& t = copy.transform();
  t.SetLocalPosition(start);
  pop->label->text = text;
  pop->label->MakePixelPerfect();
  pop->scale = factorScale;
  t.SetLocalScale({factorScale, factorScale, factorScale});
  pop->label->SetAlpha(0);
  pop->duration = kFadeDuration;

  // Fades in over the first two thirds while it glides the whole way.
  Ref<Label> label = pop->label;
  pop->sequence =
      Tweens::CreateSequence()
          .Insert(0, Tweens::TweenFade([label] { return label ? label->color : Color::Clear(); },
                                       [label](Color c) {
                                         if (label) label->color = c;
                                       },
                                       1, pop->duration * kFadeInShare))
          .Insert(0, Tweens::LocalMove(t, end, pop->duration))
          .AppendCallback([pop] {
            DestroyLabel(pop->label);
            pop->sequence.Kill();
          })
          .SetTarget(this);
}

// --- flourishes ----------------------------------------------------------------------------------

void EffectManager::AddRandomEffect(FishSize sizeofFish) {
  GameManager* manager = GameManager::Instance();
  PlayerController* player = manager ? manager->Player() : nullptr;
  if (!player) return;
  const Vector3 playerPos = player->transform().position();

  const std::vector<Ref<GameObject>>* list = nullptr;
  switch (sizeofFish) {
    case FishSize::Small: list = &_listSmall; break;
    case FishSize::Normal: list = &_listNormal; break;
    case FishSize::Big: list = &_listBig; break;
    default: return;  // a monster gets no flourish
  }
  if (list->empty()) return;

  // Shown 49 times in 100.
  if (Random::Range(0, 100) <= kFlourishChanceMax) return;

  for (const auto& flourish : *list)
    if (flourish) flourish->SetActive(false);

  const Ref<GameObject>& chosen = (*list)[Random::Range(0, static_cast<int>(list->size()))];
  if (!chosen) return;
  GameObject& copy = Instantiate(*chosen, &transform());
  copy.SetActive(true);
  Transform& t = copy.transform();
  const float dx = Random::Range(-kFlourishOffsetX, kFlourishOffsetX);
  const float dy = Random::Range(kFlourishOffsetYMin, kFlourishOffsetYMax);
  t.SetPosition(playerPos + Vector3{dx, dy, 0});

  const Vector3 scale = t.localScale();
  t.SetLocalScale({0, 0, 0});
  Ref<GameObject> flourish = &copy;
  Tweens::CreateSequence()
      .Insert(0, Tweens::Scale(t, scale, kFlourishGrowDuration))
      .InsertCallback(kFlourishLife,
                      [flourish] {
                        if (flourish) Destroy(*flourish);
                      })
      .SetTarget(this);
}

// --- the monster warning -------------------------------------------------------------------------

void EffectManager::AddWarningMark(Transform& target) {
  SoundManager::Instance()->PlaySound(AudiosName::SE_MONSTERFISH, false);
  if (!_monsterWaningMark) {
    Log::Warning("EffectManager: no warning mark to show for '" + target.name() + "'");
    return;
  }
  Transform& markTemplate = _monsterWaningMark->transform();
  const Vector3 seen = ProjectBeside(target.position(), markTemplate);

  // The copy stays hidden, as its template is, until the blink shows it.
  GameObject& mark = Instantiate(_monsterWaningMark->gameObject(), markTemplate.parent());
  mark.transform().SetLocalScale(markTemplate.localScale());
  Picture* picture = mark.GetComponent<Picture>();
  const int width = static_cast<int>(picture->width);
  const int height = static_cast<int>(picture->height);
  const float x0 = markTemplate.localPosition().x;

  // A fish on the right half of its spawner shows on the mirrored side.
  const bool mirrored = target.localPosition().x > 0;
  const float x = mirrored ? -x0 : x0;

  // Keep the mark on screen: clear of the bottom edge by its height, of the top by 3.5 heights.
  const float low = height - kUiHalfHeight;
  const float high = kUiHalfHeight - kMarkTopRoomFactor * height;
  float y = seen.y;
  if (seen.y < low)
    y = low;
  else if (seen.y > high)
    y = high;
  const float z = mark.transform().localPosition().z;
  mark.transform().SetLocalPosition({x, y, z});

  StartRoutine(BlinkMarkThenRemove(&mark));

  // The one arrow jumps to the newest mark and points at the fish.
  if (!ArrowObj) return;
  ArrowObj->SetActive(true);
  Transform& arrow = ArrowObj->transform();
  const float arrowX = mirrored ? x + kArrowOffsetFactor * width : x - kArrowOffsetFactor * width;
  arrow.SetLocalPosition({arrowX, y + kArrowRise, z});
  const Vector3 at = arrow.localPosition();
  const float angle = std::atan2(seen.y - at.y, seen.x - at.x) * kRadiansToDegrees;
  Vector3 euler = arrow.localEulerAngles();
  euler.z = angle;
  arrow.SetLocalEulerAngles(euler);
}

// Hidden, shown, hidden, shown, hidden for 0.2 s each, then shown for 1.2 s: gone 2.2 s after it
// was raised, and the arrow with it, even when a newer mark is still blinking.
Routine EffectManager::BlinkMarkThenRemove(Ref<GameObject> mark) {
  int i = 0;
  do {
    co_await Wait(kBlinkInterval);
    if (mark) mark->SetActive(!mark->activeSelf());
    ++i;
  } while (i < kBlinkToggles);
  co_await Wait(kMarkHold);
  if (mark) Destroy(*mark);
  if (ArrowObj) ArrowObj->SetActive(false);
}

// --- authored fields -------------------------------------------------------------------------------

void EffectManager::DeclareFields(FieldVisitor& f) {
  f.Field("_listSmall", _listSmall);
  f.Field("_listNormal", _listNormal);
  f.Field("_listBig", _listBig);
  f.Field("_scoreText", _scoreText);
  f.Field("_monsterWaningMark", _monsterWaningMark);
  f.Field("ArrowObj", ArrowObj);
  f.Field("_particleEat", _particleEat);
  f.Field("_particlePearl", _particlePearl);
}

}  // namespace murkwell
