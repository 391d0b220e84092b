#include "platform/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PhysicsGeometry.h"
#include "platform/Transform.h"

namespace murkwell {
namespace {

constexpr int kModuleOrder = 0;
// The world is stepped by zero time: Box2D then finds new pairs and updates every contact
// (calling begin and end) but skips the solver, which has nothing to do here: every fixture is a
// sensor and bodies only ever move by SetTransform. Solving would cost an island per body.
constexpr float kContactsOnly = 0.0f;
constexpr int kVelocityIterations = 1;
constexpr int kPositionIterations = 1;
// Box2D merges polygon corners closer than half this; pieces that thin are left out.
constexpr float kMinSide = b2_linearSlop;
constexpr float kMinArea = 1e-6f;
// A change of the body-space scale smaller than this (relative) keeps the fixtures as they are.
constexpr float kScaleTolerance = 1e-5f;

Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  for (const GameObject* p = go.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// A polygon piece Box2D will take as it is: enough area, no corners it would merge.
bool UsablePiece(const std::vector<b2Vec2>& v) {
  if (v.size() < 3 || v.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
  double twice = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const b2Vec2& p = v[i];
    const b2Vec2& q = v[(i + 1) % v.size()];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    for (std::size_t j = i + 1; j < v.size(); ++j)
      if (b2DistanceSquared(p, v[j]) <= kMinSide * kMinSide) return false;
  }
  return std::fabs(twice) * 0.5 > kMinArea;
}

}  // namespace

// --- the world -------------------------------------------------------------------------------

struct Physics2D::World final : b2ContactListener, b2ContactFilter {
  // One collider in the world, with the body that carries its shape.
  struct Slot {
    Collider2D* collider = nullptr;
    b2Body* body = nullptr;           // made at the first step after joining
    bool built = false;               // fixtures made from builtShape and builtScale
    ColliderShape builtShape;         // the local shape as of the last rebuild
    float builtScale[4] = {1, 0, 0, 1};  // the body-space linear map as of the last rebuild
    std::string problem;              // what's wrong with builtShape, when something is
    b2Vec2 position{0, 0};            // the pose last pushed into the body
    float angle = 0;
  };
  // Two colliders whose fixtures touch. A polygon split into triangles, or an edge chain, may
  // touch through several contacts at once; the pair counts them.
  struct Pair {
    Collider2D* a;
    Collider2D* b;
    std::uint32_t idA, idB;
    int touching;  // touching contacts between them
    bool began;    // the first contact began during the current step
  };
  struct Callback {
    Ref<Collider2D> a, b;
    std::uint32_t idA, idB;
  };
  enum class Call { Enter, Stay };

  explicit World(Physics2D& o) : owner(o) {}

  b2World& Box() {
    if (!world) {
      world = std::make_unique<b2World>(b2Vec2(0, 0));
      world->SetContactListener(this);
      world->SetContactFilter(this);
      world->SetAllowSleeping(false);
      world->SetContinuousPhysics(false);
    }
    return *world;
  }

  // --- step 1: bodies follow their objects ---------------------------------------------------
  void Sync() {
    for (Slot& s : slots) {
      Collider2D& c = *s.collider;
      shapes::Affine2 m = shapes::Affine2::FromMatrix(c.transform().localToWorldMatrix());
      // The body turns with the object's x axis; the rest of the transform (scale, mirroring,
      // a parent's skew) goes into the fixtures as the body-space map R(-angle)·M.
      float angle = (m.a == 0 && m.c == 0) ? 0.0f : std::atan2(m.c, m.a);
      float cs = std::cos(angle), sn = std::sin(angle);
      float scale[4] = {cs * m.a + sn * m.c, cs * m.b + sn * m.d, -sn * m.a + cs * m.c, -sn * m.b + cs * m.d};
      b2Vec2 position(m.tx, m.ty);

      if (!s.body) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        def.angle = angle;
        def.allowSleep = false;
        def.awake = true;
        def.gravityScale = 0;
        def.fixedRotation = true;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        s.body = Box().CreateBody(&def);
        s.position = position;
        s.angle = angle;
      } else if (!(position == s.position) || angle != s.angle) {
        s.body->SetTransform(position, angle);
        s.position = position;
        s.angle = angle;
      }

      c.GetShape(scratch);
      bool shapeChanged = !s.built || !(scratch == s.builtShape);
      bool scaleChanged = false;
      for (int i = 0; i < 4 && !scaleChanged; ++i)
        scaleChanged = std::fabs(scale[i] - s.builtScale[i]) > kScaleTolerance * (1 + std::fabs(scale[i]));
      if (shapeChanged || scaleChanged) Rebuild(s, shapeChanged, scale);
    }
  }

  void Rebuild(Slot& s, bool shapeChanged, const float scale[4]) {
    Collider2D& c = *s.collider;
    // Pairs that lose their contacts here are held: if the new fixtures still touch, the step
    // carries the overlap on without a second enter.
    rebuilding = true;
    for (b2Fixture* f = s.body->GetFixtureList(); f;) {
      b2Fixture* next = f->GetNext();
      s.body->DestroyFixture(f);
      f = next;
    }
    rebuilding = false;
    s.built = true;
    std::copy(scale, scale + 4, s.builtScale);
    if (shapeChanged) {
      s.builtShape = scratch;
      s.problem = shapes::Problem(scratch);
      if (!s.problem.empty()) Log::Warning(Describe(c, s.problem) + "; it overlaps nothing until fixed");
    }
    if (!s.problem.empty()) return;

    shapes::Map(scratch, shapes::Affine2{scale[0], scale[1], scale[2], scale[3], 0, 0}, mapped);
    b2FixtureDef def;
    def.isSensor = true;
    def.density = 0;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);

    switch (mapped.kind) {
      case ColliderShape::Kind::Circle: {
        if (mapped.radius < kMinSide) return;  // scaled to nothing
        b2CircleShape circle;
        circle.m_p.Set(mapped.center.x, mapped.center.y);
        circle.m_radius = mapped.radius;
        def.shape = &circle;
        s.body->CreateFixture(&def);
        return;
      }
      case ColliderShape::Kind::Polygon: {
        ToBox2D(mapped.points);
        if (shapes::IsConvex(mapped.points) && UsablePiece(verts)) {
          AddPolygon(*s.body, def);
          return;
        }
        pieces.clear();
        shapes::Triangulate(mapped.points, pieces);
        for (const shapes::Triangle& t : pieces) {
          ToBox2D({t[0], t[1], t[2]});
          if (UsablePiece(verts)) AddPolygon(*s.body, def);
        }
        return;
      }
      case ColliderShape::Kind::Edges:
        for (std::size_t i = 0; i + 1 < mapped.points.size(); ++i) {
          Vector2 p = mapped.points[i], q = mapped.points[i + 1];
          if ((q - p).SqrMagnitude() < kMinSide * kMinSide) continue;
          b2EdgeShape edge;
          edge.SetTwoSided(b2Vec2(p.x, p.y), b2Vec2(q.x, q.y));
          def.shape = &edge;
          s.body->CreateFixture(&def);
        }
        return;
    }
  }

  void ToBox2D(const std::vector<Vector2>& points) {
    verts.clear();
    for (Vector2 p : points) verts.emplace_back(p.x, p.y);
  }

  void AddPolygon(b2Body& body, b2FixtureDef& def) {
    b2PolygonShape polygon;
    polygon.Set(verts.data(), static_cast<int32>(verts.size()));
    def.shape = &polygon;
    body.CreateFixture(&def);
  }

  static std::string Describe(const Collider2D& c, const std::string& problem) {
    std::ostringstream s;
    s << c.TypeName() << " on '" << PathOf(c.gameObject()) << "': ";
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c); box && problem.find("no area") != std::string::npos) {
      s << "size (" << box->size.x << ", " << box->size.y << ") has no area";
    } else {
      s << problem;
    }
    return s.str();
  }

  // --- contacts, as Box2D reports them during the step (and when fixtures go) -------------------
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return &ColliderOf(a)->gameObject() != &ColliderOf(b)->gameObject();
  }

  void BeginContact(b2Contact* contact) override {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    auto [it, added] = pairIndex.try_emplace(PairKey(a->joinId_, b->joinId_), pairs.size());
    if (added) {
      pairs.push_back(Pair{a, b, a->joinId_, b->joinId_, 1, true});
    } else {
      ++pairs[it->second].touching;
    }
  }

  void EndContact(b2Contact* contact) override {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    auto it = pairIndex.find(PairKey(a->joinId_, b->joinId_));
    if (it == pairIndex.end()) return;
    if (--pairs[it->second].touching <= 0 && !rebuilding) ErasePair(it->second);
  }

  void ErasePair(std::size_t i) {
    pairIndex.erase(PairKey(pairs[i].idA, pairs[i].idB));
    if (i + 1 != pairs.size()) {
      pairs[i] = pairs.back();
      pairIndex[PairKey(pairs[i].idA, pairs[i].idB)] = i;
    }
    pairs.pop_back();
  }

  // --- step 3: who gets told what -------------------------------------------------------------
  void Collect() {
    enters.clear();
    stays.clear();
    for (std::size_t i = 0; i < pairs.size();) {
      Pair& p = pairs[i];
      if (p.touching <= 0) {  // held through a rebuild, and the new fixtures don't touch
        ErasePair(i);
        continue;
      }
      // The older joining first, so a pair reads the same whichever way Box2D found it.
      Callback cb = p.idA < p.idB ? Callback{p.a, p.b, p.idA, p.idB} : Callback{p.b, p.a, p.idB, p.idA};
      (p.began ? enters : stays).push_back(cb);
      p.began = false;
      ++i;
    }
    // Calls go out in joining order of the pairs, not in the order contacts happened to be found
    // or stored: what one pair's callback does (a bite, a draw from the random stream) then never
    // depends on which other pairs exist.
    auto byJoining = [](const Callback& x, const Callback& y) {
      return PairKey(x.idA, x.idB) < PairKey(y.idA, y.idB);
    };
    std::sort(enters.begin(), enters.end(), byJoining);
    std::sort(stays.begin(), stays.end(), byJoining);
  }

  // Still in this world under the same joining, on an object that is still around.
  bool Live(const Ref<Collider2D>& ref, std::uint32_t id) const {
    Collider2D* c = ref.get();
    return c && c->physics_ == &owner && c->joinId_ == id && !c->IsDestroyed() &&
           !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy();
  }

  void Dispatch(const std::vector<Callback>& list, Call call) {
    for (const Callback& cb : list) {
      Deliver(cb.a, cb.idA, cb.b, cb.idB, call);
      Deliver(cb.b, cb.idB, cb.a, cb.idA, call);
    }
  }

  // Tells every enabled component of the receiver's object about the other collider. Anything
  // may change under a callback, so everything is looked up again before the next one.
  void Deliver(const Ref<Collider2D>& receiver, std::uint32_t rid, const Ref<Collider2D>& other,
               std::uint32_t oid, Call call) {
    if (!Live(receiver, rid)) return;
    std::size_t count = receiver->gameObject().components().size();  // added ones wait
    for (std::size_t i = 0; i < count; ++i) {
      if (!Live(receiver, rid) || !Live(other, oid)) return;
      const auto& components = receiver->gameObject().components();
      if (i >= components.size()) return;
      Component& c = *components[i];
      if (!c.enabled()) continue;
      if (call == Call::Enter) {
        c.OnTriggerEnter2D(*other);
      } else {
        c.OnTriggerStay2D(*other);
      }
    }
  }

  // --- joining and leaving ----------------------------------------------------------------------
  void Add(Collider2D& c) {
    if (c.physics_) return;
    c.physics_ = &owner;
    c.joinId_ = nextId++;
    if (nextId == 0) nextId = 1;
    c.slot_ = static_cast<int>(slots.size());
    slots.push_back(Slot{});
    slots.back().collider = &c;
  }

  void Remove(Collider2D& c) {
    if (c.physics_ != &owner) return;
    std::size_t i = static_cast<std::size_t>(c.slot_);
    // Destroying the body ends its contacts (EndContact drops the pairs); no callbacks follow.
    if (slots[i].body) world->DestroyBody(slots[i].body);
    if (i + 1 != slots.size()) {
      slots[i] = std::move(slots.back());
      slots[i].collider->slot_ = static_cast<int>(i);
    }
    slots.pop_back();
    Detach(c);
  }

  static void Detach(Collider2D& c) {
    c.physics_ = nullptr;
    c.slot_ = -1;
    c.joinId_ = 0;
  }

  void Clear() {
    for (Slot& s : slots) Detach(*s.collider);
    slots.clear();
    pairs.clear();
    pairIndex.clear();
    enters.clear();
    stays.clear();
    world.reset();
  }

  // Colliders in the world, oldest joining first, leaving out those marked for destruction.
  std::vector<Collider2D*> Candidates() const {
    std::vector<Collider2D*> out;
    out.reserve(slots.size());
    for (const Slot& s : slots)
      if (!s.collider->IsDestroyed() && !s.collider->gameObject().IsDestroyed()) out.push_back(s.collider);
    std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) { return a->joinId_ < b->joinId_; });
    return out;
  }

  Physics2D& owner;
  std::unique_ptr<b2World> world;  // made on first use; dropped at shutdown
  std::vector<Slot> slots;
  std::vector<Pair> pairs;
  std::unordered_map<std::uint64_t, std::size_t> pairIndex;
  std::uint32_t nextId = 1;
  bool rebuilding = false;
  std::vector<Callback> enters, stays;
  // Scratch space reused across steps.
  ColliderShape scratch, mapped;
  std::vector<shapes::Triangle> pieces;
  std::vector<b2Vec2> verts;
};

// --- the module ------------------------------------------------------------------------------

Physics2D& Physics2D::For(Engine& engine) {
  if (auto* found = engine.FindModule<Physics2D>()) return *found;
  return static_cast<Physics2D&>(engine.AdoptModule(std::make_unique<Physics2D>(), kModuleOrder));
}

Physics2D::Physics2D() : world_(std::make_unique<World>(*this)) {}

Physics2D::~Physics2D() { world_->Clear(); }

void Physics2D::FixedStep(float /*fixedDeltaTime*/) {
  World& w = *world_;
  if (w.slots.empty() && w.pairs.empty()) return;
  // 1. Bodies take their objects' poses; new colliders get bodies, changed shapes new fixtures.
  w.Sync();
  // 2. Step: contacts begin and end (recorded by the listener, nobody is called yet).
  w.Box().Step(kContactsOnly, kVelocityIterations, kPositionIterations);
  // 3. Enter for pairs that began, then stay for pairs that were already touching.
  w.Collect();
  w.Dispatch(w.enters, World::Call::Enter);
  w.Dispatch(w.stays, World::Call::Stay);
}

void Physics2D::Shutdown() {
  // The engine is about to tear the scene down; colliders leave with the world in one go.
  world_->Clear();
}

void Physics2D::Add(Collider2D& collider) { world_->Add(collider); }
void Physics2D::Remove(Collider2D& collider) { world_->Remove(collider); }

int Physics2D::colliderCount() const { return static_cast<int>(world_->slots.size()); }
int Physics2D::touchingPairCount() const { return static_cast<int>(world_->pairs.size()); }

Collider2D* Physics2D::OverlapPoint(Vector2 point) const {
  ColliderShape shape;
  for (Collider2D* c : world_->Candidates()) {
    c->GetWorldShape(shape);
    if (shapes::ContainsPoint(shape, point)) return c;
  }
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) const {
  std::vector<Collider2D*> out;
  ColliderShape shape;
  for (Collider2D* c : world_->Candidates()) {
    c->GetWorldShape(shape);
    if (shapes::ContainsPoint(shape, point)) out.push_back(c);
  }
  return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius) const {
  ColliderShape shape;
  for (Collider2D* c : world_->Candidates()) {
    c->GetWorldShape(shape);
    if (shapes::OverlapsCircle(shape, center, radius)) return c;
  }
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius) const {
  std::vector<Collider2D*> out;
  ColliderShape shape;
  for (Collider2D* c : world_->Candidates()) {
    c->GetWorldShape(shape);
    if (shapes::OverlapsCircle(shape, center, radius)) out.push_back(c);
  }
  return out;
}

}  // namespace murkwell
