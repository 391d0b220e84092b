#include "platform/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics2DPieces.h"
#include "platform/PhysicsGeometry.h"
#include "platform/Transform.h"

namespace murkwell {
namespace {

constexpr int kModuleOrder = 0;
// Box2D merges polygon corners closer than half this; pieces that thin are left out.
constexpr float kMinSide = b2_linearSlop;
constexpr float kMinArea = 1e-6f;
// A change of the body-space scale smaller than this (relative) keeps the pieces as they are.
constexpr float kScaleTolerance = 1e-5f;
// Pieces whose boxes are further apart than this can't overlap (Box2D calls shapes closer than
// about 1e-6 touching); nearer ones go to the exact test.
constexpr float kBoxMargin = b2_linearSlop;
// Tags get one bit each; past 63 different tags the rest share the last bit (and so meet more
// partners than they need to, never fewer).
constexpr int kTagBits = 64;
constexpr std::uint32_t kNever = ~0u;
// How many slots ahead the sync asks for the objects it will read.
constexpr std::size_t kAhead = 8;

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

bool BoxesMeet(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x + kBoxMargin && b.lowerBound.x <= a.upperBound.x + kBoxMargin &&
         a.lowerBound.y <= b.upperBound.y + kBoxMargin && b.lowerBound.y <= a.upperBound.y + kBoxMargin;
}

// The box around a body-space box carried by a transform.
b2AABB Carry(const b2Transform& xf, const b2AABB& local) {
  b2Vec2 c = b2Mul(xf, local.GetCenter());
  b2Vec2 e = local.GetExtents();
  b2Vec2 r(std::fabs(xf.q.c) * e.x + std::fabs(xf.q.s) * e.y, std::fabs(xf.q.s) * e.x + std::fabs(xf.q.c) * e.y);
  b2AABB out;
  out.lowerBound = c - r;
  out.upperBound = c + r;
  return out;
}

// Colliders of each tag in one list, made afresh every step: cut into bands of height kBand by the
// bottom of their boxes, and within a band sorted by the left side. A seeker looks, in each list it
// wants, at the bands its box reaches down to less the tallest box of that list, and in each at
// the run whose left sides lie between its own left side less the widest box and its right side;
// it is shown those whose boxes reach its own. Each collider is listed once, whatever its size.
// A collider wider or taller than kWide goes on a list every seeker of its tag walks whole, so
// one large area doesn't widen every look. The list starts from last step's order, in which most
// colliders still stand, so putting it right costs a pass.
class Sweep {
 public:
  static constexpr float kBand = 4.0f;  // a few fish high (2 and 8 measured a little worse)
  static constexpr float kWide = 8.0f;
  static constexpr long kMinBands = 64;  // bands may double until there are no more than this
                                         // or one per collider

  struct Item {
    int tag, slot;
    b2AABB box;
  };

  // `slots` is above every item's slot.
  void Build(const std::vector<Item>& items, std::uint64_t tags, std::size_t slots) {
    const std::uint64_t before = present_;
    present_ = tags;
    wide_.clear();
    // Which item each slot is this step (the slots of wide or unusable boxes have none), and the
    // span of the bottoms.
    // Each tag's widest and tallest listed box, too.
    itemOf_.assign(slots, -1);
    widest_.fill(0);
    tallest_.fill(0);
    float low = kLimit, high = -kLimit;
    for (std::size_t k = 0; k < items.size(); ++k) {
      const b2AABB& b = items[k].box;
      if (!Finite(b)) continue;  // holds nothing, finds nothing
      const float width = b.upperBound.x - b.lowerBound.x, height = b.upperBound.y - b.lowerBound.y;
      if (width > kWide || height > kWide) {
        wide_.push_back({items[k].tag, items[k].slot});
        continue;
      }
      const auto tag = static_cast<std::size_t>(items[k].tag);
      widest_[tag] = std::max(widest_[tag], width);
      tallest_[tag] = std::max(tallest_[tag], height);
      itemOf_[static_cast<std::size_t>(items[k].slot)] = static_cast<int>(k);
      low = std::min(low, b.lowerBound.y), high = std::max(high, b.lowerBound.y);
    }
    bands_ = 0;
    if (low <= high) {
      const long most = std::max<long>(kMinBands, static_cast<long>(items.size()));
      band_ = kBand;
      for (;;) {
        inverse_ = 1 / band_;  // bands are powers of two: exact
        first_ = Floor(low * inverse_);
        long n = static_cast<long>(Floor(high * inverse_)) - first_ + 1;
        if (n <= most) {
          bands_ = static_cast<int>(n);
          break;
        }
        band_ *= 2;
      }
    }
    for (std::uint64_t t = before | tags; t; t &= t - 1) {
      const int tag = std::countr_zero(t);
      Layer& l = layers_[static_cast<std::size_t>(tag)];
      // Last step's entries give the order to start from.
      std::swap(l.entries, l.last);
      l.entries.clear();
      l.widest = widest_[static_cast<std::size_t>(tag)];
      l.tallest = tallest_[static_cast<std::size_t>(tag)];
      for (const Entry& was : l.last) {
        const int slot = was.slot;
        if (static_cast<std::size_t>(slot) >= slots) continue;
        int k = itemOf_[static_cast<std::size_t>(slot)];
        if (k < 0 || items[static_cast<std::size_t>(k)].tag != tag) continue;
        Add(l, items[static_cast<std::size_t>(k)]);
        itemOf_[static_cast<std::size_t>(slot)] = -1;
      }
    }
    for (const Item& it : items)
      if (itemOf_[static_cast<std::size_t>(it.slot)] >= 0) Add(layers_[static_cast<std::size_t>(it.tag)], it);
    for (std::uint64_t t = before | tags; t; t &= t - 1) {
      Layer& l = layers_[static_cast<std::size_t>(std::countr_zero(t))];
      Order(l.entries);
      l.left.resize(l.entries.size());
      l.starts.assign(static_cast<std::size_t>(bands_) + 1, 0);
      for (std::size_t i = 0; i < l.entries.size(); ++i) {
        l.left[i] = l.entries[i].lx;
        ++l.starts[static_cast<std::size_t>(l.entries[i].band) + 1];
      }
      for (std::size_t b = 1; b < l.starts.size(); ++b) l.starts[b] += l.starts[b - 1];
    }
  }

  // Calls visit(slot) for colliders of the tags in `tags` whose boxes reach the box (a collider
  // on the wide list whatever its box), each once.
  template <class Visit> void Near(std::uint64_t tags, const b2AABB& box, Visit&& visit) const {
    for (const Wide& e : wide_)
      if (tags & (1ull << e.tag)) visit(e.slot);
    if (!Finite(box) || bands_ == 0) return;
    for (std::uint64_t t = tags & present_; t; t &= t - 1) {
      const Layer& l = layers_[static_cast<std::size_t>(std::countr_zero(t))];
      if (l.entries.empty()) continue;
      // A little slack below and to the left, so rounding never leaves out a box that reaches.
      int b0 = std::max(Floor((box.lowerBound.y - l.tallest - kSlack) * inverse_) - first_, 0);
      int b1 = std::min(Floor(box.upperBound.y * inverse_) - first_, bands_ - 1);
      const float from = box.lowerBound.x - l.widest - kSlack;
      for (int b = b0; b <= b1; ++b) {
        const std::size_t begin = static_cast<std::size_t>(l.starts[static_cast<std::size_t>(b)]);
        const std::size_t stop = static_cast<std::size_t>(l.starts[static_cast<std::size_t>(b) + 1]);
        for (std::size_t i = begin + FirstNotBelow(l.left.data() + begin, stop - begin, from); i < stop; ++i) {
          const Entry& e = l.entries[i];
          if (e.lx > box.upperBound.x) break;
          if (e.hx >= box.lowerBound.x && e.ly <= box.upperBound.y && e.hy >= box.lowerBound.y) visit(e.slot);
        }
      }
    }
  }

 private:
  struct Wide {
    int tag, slot;
  };
  struct Entry {
    float lx, ly, hx, hy;
    int slot, band;
  };
  struct Layer {
    std::vector<Entry> entries;  // by band, then lx
    std::vector<float> left;     // entries[i].lx, for the search
    std::vector<int> starts;     // band b is entries[starts[b]] to entries[starts[b + 1]]
    std::vector<Entry> last;     // the step before's entries (only their order is read)
    float widest = 0, tallest = 0;
  };
  static constexpr float kLimit = 1e9f;
  static constexpr float kSlack = 1e-3f;

  void Add(Layer& l, const Item& it) const {
    const b2AABB& b = it.box;
    int band = std::clamp(Floor(b.lowerBound.y * inverse_) - first_, 0, bands_ - 1);
    l.entries.push_back(Entry{b.lowerBound.x, b.lowerBound.y, b.upperBound.x, b.upperBound.y, it.slot, band});
  }

  static bool Before(const Entry& a, const Entry& b) { return a.band != b.band ? a.band < b.band : a.lx < b.lx; }

  // Insertion sort, cheap on a list nearly in order; a list far from it (a crowd just made, or
  // scattered) is handed to std::sort after a few moves per entry.
  static void Order(std::vector<Entry>& e) {
    std::size_t budget = 8 * e.size() + 64;
    for (std::size_t i = 1; i < e.size(); ++i) {
      Entry x = e[i];
      std::size_t j = i;
      for (; j > 0 && Before(x, e[j - 1]); --j) e[j] = e[j - 1];
      e[j] = x;
      if (i - j > budget) {
        std::sort(e.begin(), e.end(), Before);
        return;
      }
      budget -= i - j;
    }
  }

  static bool Finite(const b2AABB& box) {
    return std::fabs(box.lowerBound.x) < kLimit && std::fabs(box.lowerBound.y) < kLimit &&
           std::fabs(box.upperBound.x) < kLimit && std::fabs(box.upperBound.y) < kLimit;
  }

  // std::lower_bound over v[0..n), as an index, without a branch on the comparisons (they
  // are as good as random to the predictor): the answer stays within [at, at + n].
  static std::size_t FirstNotBelow(const float* v, std::size_t n, float value) {
    const float* at = v;
    while (n > 1) {
      std::size_t half = n / 2;
      at += static_cast<std::size_t>(at[half - 1] < value) * half;
      n -= half;
    }
    return static_cast<std::size_t>(at - v) + (n == 1 && *at < value ? 1 : 0);
  }

  // floor() for the finite values the bands see (well inside int's range), without a call.
  static int Floor(float v) {
    int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
  }

  float band_ = kBand, inverse_ = 1 / kBand;
  int first_ = 0, bands_ = 0;
  std::array<Layer, kTagBits> layers_;  // one per tag bit
  std::vector<int> itemOf_;
  std::array<float, kTagBits> widest_{}, tallest_{};  // this step's, by tag
  std::vector<Wide> wide_;
  std::uint64_t present_ = 0;
};

}  // namespace

// --- the world -------------------------------------------------------------------------------
//
// Box2D's own pieces without its world: each collider's shape becomes Box2D shapes (a polygon
// split into convex pieces, an edge chain into segments) in a body space that turns with the
// object, and two colliders touch when b2TestOverlap says a piece of one touches a piece of the
// other, as a world full of sensors would decide. Only colliders whose object has a handler for
// some tag look for partners, and only among the colliders of the tags they want (listed by tag
// every step): a fish's body looks for nothing, its safe area only among players.

struct Physics2D::World {
  // One collider in the world.
  // What every step reads comes first; the rest is read when the pieces are made or checked.
  struct Slot {
    Collider2D* collider = nullptr;
    GameObject* object = nullptr;      // the collider's, for good
    Transform* transform = nullptr;    // the object's
    const Transform* above = nullptr;  // its parent's as of the last step, to fetch ahead (only)
    std::uint64_t tagVersion = 0;      // the object's tag version tagBit is for
    std::uint64_t componentsSeen = ~0ull;  // the object's components version the masks are from
    b2Transform xf{b2Vec2(0, 0), b2Rot(0)};  // the pose as of this step
    float linear[4] = {1, 0, 0, 1};    // the transform's 2×2 part that angle and scale are from
    b2AABB localBox{};                 // around the pieces, body space
    ColliderShape builtShape;          // the local shape as of the last rebuild
    std::vector<std::unique_ptr<b2Shape>> pieces;  // in body space
    bool built = false;                // pieces made from builtShape and builtScale
    float scale[4] = {1, 0, 0, 1};
    float builtScale[4] = {1, 0, 0, 1};  // the body-space linear map as of the last rebuild
    float angle = 0;
    std::uint32_t pieceStamp = kNever;
    std::vector<b2AABB> pieceBoxes;    // in world space, as of pieceStamp
    std::string problem;               // what's wrong with builtShape, when something is
  };
  // What the search for pairs reads of a collider, packed one to a cache line; hot[i] goes
  // with slots[i].
  struct alignas(64) Hot {
    b2AABB box{};                      // around the pieces as of this step (a little loose)
    std::uint64_t enterMask = 0, stayMask = 0;  // partner tags its object's handlers want
    GameObject* object = nullptr;      // the collider's
    std::uint32_t id = 0;              // its joining serial
    std::uint32_t seenBy = kNever;     // the seekSerial of the last seeker that met it
    int tagBit = -1;
    bool hasPieces = false;
    bool onePiece = false;             // and then piece is it
    const b2Shape* piece = nullptr;    // the first piece
  };
  static_assert(sizeof(Hot) == 64);
  // Two touching colliders, the older joining first, and which side hears which call.
  struct Pair {
    std::uint64_t key;
    Collider2D* lo;
    Collider2D* hi;
    std::uint8_t hears;  // kLoEnter | kHiEnter | kLoStay | kHiStay
  };
  static constexpr std::uint8_t kLoEnter = 1, kHiEnter = 2, kLoStay = 4, kHiStay = 8;
  struct Callback {
    Ref<Collider2D> a, b;
    std::uint32_t idA, idB;
    bool toA, toB;
  };
  enum class Call { Enter, Stay };

  explicit World(Physics2D& o) : owner(o) {}

  int TagBit(std::string_view tag) {
    for (std::size_t i = 0; i < tagNames.size(); ++i)
      if (tagNames[i] == tag) return static_cast<int>(i);
    if (tagNames.size() < kTagBits) {
      tagNames.emplace_back(tag);
      return static_cast<int>(tagNames.size() - 1);
    }
    return kTagBits - 1;
  }

  std::uint64_t MaskOf(const TriggerTags& t) {
    if (t.anyTag) return ~0ull;
    std::uint64_t m = 0;
    for (std::string_view tag : t.tags) m |= 1ull << TagBit(tag);
    return m;
  }

  // --- step 1: colliders follow their objects --------------------------------------------------
  void Sync() {
    ++stamp;
    // Which tags anyone looks for: colliders of other tags need no place in the lists.
    wantedTags = 0;
    presentTags = 0;
    binned.clear();
    const std::size_t n = slots.size();
    for (std::size_t i = 0; i < n; ++i) {
      // The objects a few slots on are read soon; fetching them now overlaps the waits.
      if (i + 2 * kAhead < n) PrefetchWhole(&slots[i + 2 * kAhead]);
      if (i + kAhead < n) Prefetch(slots[i + kAhead]);
      if (i + kAhead / 2 < n) PrefetchShape(slots[i + kAhead / 2]);
      Slot& s = slots[i];
      Hot& h = hot[i];
      Collider2D& c = *s.collider;
      GameObject& go = *s.object;
      if (go.componentsVersion() != s.componentsSeen) {
        s.componentsSeen = go.componentsVersion();
        h.enterMask = h.stayMask = 0;
        for (const auto& component : go.components()) {
          TriggerInterest interest = component->triggerInterest();
          h.enterMask |= MaskOf(interest.enter);
          h.stayMask |= MaskOf(interest.stay);
        }
      }
      wantedTags |= h.enterMask | h.stayMask;
      if (go.tagVersion() != s.tagVersion || h.tagBit < 0) {
        s.tagVersion = go.tagVersion();
        h.tagBit = TagBit(go.tag());
      }

      s.above = go.parent() ? &go.parent()->transform() : nullptr;
      shapes::Affine2 m = shapes::Affine2::FromMatrix(s.transform->localToWorldMatrix());
      // The body turns with the object's x axis; the rest of the transform (scale, mirroring,
      // a parent's skew) goes into the pieces as the body-space map R(-angle)·M.
      const bool turned = m.a != s.linear[0] || m.b != s.linear[1] || m.c != s.linear[2] || m.d != s.linear[3];
      if (turned) {
        s.linear[0] = m.a, s.linear[1] = m.b, s.linear[2] = m.c, s.linear[3] = m.d;
        s.angle = (m.a == 0 && m.c == 0) ? 0.0f : std::atan2(m.c, m.a);
        float cs = std::cos(s.angle), sn = std::sin(s.angle);
        s.scale[0] = cs * m.a + sn * m.c, s.scale[1] = cs * m.b + sn * m.d;
        s.scale[2] = -sn * m.a + cs * m.c, s.scale[3] = -sn * m.b + cs * m.d;
        s.xf.q.Set(s.angle);
      }
      const float* scale = s.scale;
      s.xf.p.Set(m.tx, m.ty);

      bool shapeChanged = !s.built || !c.ShapeIs(s.builtShape);
      if (shapeChanged) c.GetShape(scratch);
      // The scale moves only with the 2×2 part; when that stood still it was checked already.
      bool scaleChanged = false;
      for (int k = 0; turned && k < 4 && !scaleChanged; ++k)
        scaleChanged = std::fabs(scale[k] - s.builtScale[k]) > kScaleTolerance * (1 + std::fabs(scale[k]));
      if (shapeChanged || scaleChanged) Rebuild(s, shapeChanged, scale);

      h.box = Carry(s.xf, s.localBox);
      h.hasPieces = !s.pieces.empty();
      h.onePiece = s.pieces.size() == 1;
      h.piece = h.hasPieces ? s.pieces[0].get() : nullptr;
      if (h.hasPieces) binned.push_back(static_cast<int>(i));
    }
    // Listed a margin wider, so boxes nearly touching still meet.
    items.clear();
    for (int i : binned) {
      const Hot& h = hot[static_cast<std::size_t>(i)];
      if (!(wantedTags & (1ull << h.tagBit))) continue;
      b2AABB box = h.box;
      box.lowerBound -= b2Vec2(kBoxMargin, kBoxMargin);
      box.upperBound += b2Vec2(kBoxMargin, kBoxMargin);
      items.push_back(Sweep::Item{h.tagBit, i, box});
      presentTags |= 1ull << h.tagBit;
    }
    sweep.Build(items, presentTags, n);
  }

  template <class T> static void PrefetchWhole(const T* p) {
    const char* bytes = reinterpret_cast<const char*>(p);
    for (std::size_t off = 0; off < sizeof(T); off += 64) __builtin_prefetch(bytes + off);
  }
  // The points of the shape check, once the collider itself has come.
  static void PrefetchShape(const Slot& s) {
    __builtin_prefetch(s.collider->ShapeData());
    __builtin_prefetch(s.builtShape.points.data());
    // A child's world pose is made from its parent's; a prefetch never faults, so a parent since
    // changed (or gone) costs nothing but the fetch.
    if (s.above) PrefetchWhole(s.above);
  }
  static void Prefetch(const Slot& s) {
    __builtin_prefetch(s.collider);
    PrefetchWhole(s.object);
    PrefetchWhole(s.transform);
  }

  void Rebuild(Slot& s, bool shapeChanged, const float scale[4]) {
    Collider2D& c = *s.collider;
    s.pieces.clear();
    s.pieceStamp = kNever;
    s.built = true;
    std::copy(scale, scale + 4, s.builtScale);
    if (shapeChanged) {
      s.builtShape = scratch;
      s.problem = shapes::Problem(scratch);
      if (!s.problem.empty()) Log::Warning(Describe(c, s.problem) + "; it overlaps nothing until fixed");
    }
    if (!s.problem.empty()) return;

    shapes::Map(s.builtShape, shapes::Affine2{scale[0], scale[1], scale[2], scale[3], 0, 0}, mapped);
    switch (mapped.kind) {
      case ColliderShape::Kind::Circle: {
        if (mapped.radius < kMinSide) break;  // scaled to nothing
        auto circle = std::make_unique<b2CircleShape>();
        circle->m_p.Set(mapped.center.x, mapped.center.y);
        circle->m_radius = mapped.radius;
        s.pieces.push_back(std::move(circle));
        break;
      }
      case ColliderShape::Kind::Polygon: {
        ToBox2D(mapped.points);
        if (shapes::IsConvex(mapped.points) && UsablePiece(verts)) {
          AddPolygon(s);
          break;
        }
        triangles.clear();
        shapes::Triangulate(mapped.points, triangles);
        for (const shapes::Triangle& t : triangles) {
          ToBox2D({t[0], t[1], t[2]});
          if (UsablePiece(verts)) AddPolygon(s);
        }
        break;
      }
      case ColliderShape::Kind::Edges:
        for (std::size_t i = 0; i + 1 < mapped.points.size(); ++i) {
          Vector2 p = mapped.points[i], q = mapped.points[i + 1];
          if ((q - p).SqrMagnitude() < kMinSide * kMinSide) continue;
          auto edge = std::make_unique<b2EdgeShape>();
          edge->SetTwoSided(b2Vec2(p.x, p.y), b2Vec2(q.x, q.y));
          s.pieces.push_back(std::move(edge));
        }
        break;
    }
    b2Transform identity;
    identity.SetIdentity();
    for (std::size_t i = 0; i < s.pieces.size(); ++i) {
      b2AABB box;
      s.pieces[i]->ComputeAABB(&box, identity, 0);
      if (i == 0) {
        s.localBox = box;
      } else {
        s.localBox.Combine(box);
      }
    }
  }

  void ToBox2D(const std::vector<Vector2>& points) {
    verts.clear();
    for (Vector2 p : points) verts.emplace_back(p.x, p.y);
  }

  void AddPolygon(Slot& s) {
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->Set(verts.data(), static_cast<int32>(verts.size()));
    s.pieces.push_back(std::move(polygon));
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

  // --- step 2: who touches whom ------------------------------------------------------------------
  const std::vector<b2AABB>& PieceBoxes(Slot& s) {
    if (s.pieceStamp != stamp) {
      s.pieceStamp = stamp;
      s.pieceBoxes.resize(s.pieces.size());
      for (std::size_t i = 0; i < s.pieces.size(); ++i) s.pieces[i]->ComputeAABB(&s.pieceBoxes[i], s.xf, 0);
    }
    return s.pieceBoxes;
  }

  // Two segments never meet (an edge has no inside), as in a Box2D world.
  static bool CanMeet(const b2Shape& p, const b2Shape& q) {
    return p.GetType() != b2Shape::e_edge || q.GetType() != b2Shape::e_edge;
  }

  bool Touching(Slot& a, Slot& b, const b2AABB& bBox) {
    if (a.pieces.size() == 1 && b.pieces.size() == 1)
      return CanMeet(*a.pieces[0], *b.pieces[0]) &&
             pieces::Overlap(*a.pieces[0], a.xf, *b.pieces[0], b.xf);
    // Several pieces: only those near the other side go to the exact test.
    const std::vector<b2AABB>& boxesA = PieceBoxes(a);
    const std::vector<b2AABB>& boxesB = PieceBoxes(b);
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
      if (!BoxesMeet(boxesA[i], bBox)) continue;
      for (std::size_t j = 0; j < b.pieces.size(); ++j)
        if (BoxesMeet(boxesA[i], boxesB[j]) && CanMeet(*a.pieces[i], *b.pieces[j]) &&
            pieces::Overlap(*a.pieces[i], a.xf, *b.pieces[j], b.xf))
          return true;
    }
    return false;
  }

  // Seeker qi meets oi (a collider of a tag it wants, near its box).
  void Consider(std::size_t qi, std::size_t oi) {
    Hot& o = hot[oi];
    if (o.seenBy == seekSerial) return;  // met already
    o.seenBy = seekSerial;
    const Hot& q = hot[qi];
    if (o.object == q.object) return;
    if (!BoxesMeet(q.box, o.box)) return;
    const std::uint64_t qBit = 1ull << q.tagBit;
    // When both sides look for each other, the older one records the pair.
    if (((o.enterMask | o.stayMask) & qBit) && o.id < q.id) return;
    Decide(qi, oi);
  }

  // The exact test, and the pair when it touches. A single piece on each side (most colliders) is
  // read through the hot line, without the pieces' own list.
  void Decide(std::size_t qi, std::size_t oi) {
    const Hot& q = hot[qi];
    const Hot& o = hot[oi];
    Slot& qs = slots[qi];
    Slot& os = slots[oi];
    bool touching = q.onePiece && o.onePiece
                        ? CanMeet(*q.piece, *o.piece) && pieces::Overlap(*q.piece, qs.xf, *o.piece, os.xf)
                        : Touching(qs, os, o.box);
    if (!touching) return;
    const std::uint64_t qBit = 1ull << q.tagBit, oBit = 1ull << o.tagBit;
    bool qLow = q.id < o.id;
    std::uint8_t hears = 0;
    if (q.enterMask & oBit) hears |= qLow ? kLoEnter : kHiEnter;
    if (q.stayMask & oBit) hears |= qLow ? kLoStay : kHiStay;
    if (o.enterMask & qBit) hears |= qLow ? kHiEnter : kLoEnter;
    if (o.stayMask & qBit) hears |= qLow ? kHiStay : kLoStay;
    Collider2D* qc = qs.collider;
    Collider2D* oc = os.collider;
    found_.push_back(Pair{PairKey(q.id, o.id), qLow ? qc : oc, qLow ? oc : qc, hears});
  }

  void FindPairs() {
    found_.clear();
    for (std::size_t i = 0; i < hot.size(); ++i) {
      const Hot& h = hot[i];
      std::uint64_t wants = (h.enterMask | h.stayMask) & presentTags;
      if (!h.hasPieces || !wants) continue;
      ++seekSerial;
      sweep.Near(wants, h.box, [&](int other) { Consider(i, static_cast<std::size_t>(other)); });
    }
    std::sort(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  }

  // --- step 3: who gets told what -------------------------------------------------------------
  // Pairs new since the last step enter, the others stay; both lists in order of the pairs'
  // joining serials, so what one pair's callback does (a bite, a draw from the random stream)
  // never depends on which other pairs exist.
  void Collect() {
    enters.clear();
    stays.clear();
    std::size_t p = 0;
    for (const Pair& pair : found_) {
      while (p < touching.size() && touching[p] < pair.key) ++p;
      bool stayed = p < touching.size() && touching[p] == pair.key;
      std::uint8_t lo = stayed ? kLoStay : kLoEnter, hi = stayed ? kHiStay : kHiEnter;
      if (!(pair.hears & (lo | hi))) continue;
      (stayed ? stays : enters)
          .push_back(Callback{pair.lo, pair.hi, pair.lo->joinId_, pair.hi->joinId_, (pair.hears & lo) != 0,
                              (pair.hears & hi) != 0});
    }
    touching.clear();
    for (const Pair& pair : found_) touching.push_back(pair.key);
  }

  // Still in this world under the same joining, on an object that is still around.
  bool Live(const Ref<Collider2D>& ref, std::uint32_t id) const {
    Collider2D* c = ref.get();
    return c && c->physics_ == &owner && c->joinId_ == id && !c->IsDestroyed() &&
           !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy();
  }

  void Dispatch(const std::vector<Callback>& list, Call call) {
    for (const Callback& cb : list) {
      if (cb.toA) Deliver(cb.a, cb.idA, cb.b, cb.idB, call);
      if (cb.toB) Deliver(cb.b, cb.idB, cb.a, cb.idA, call);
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
    slots.back().object = &c.gameObject();
    slots.back().transform = &c.transform();
    hot.push_back(Hot{});
    hot.back().object = &c.gameObject();
    hot.back().id = c.joinId_;
  }

  // Its pairs end silently; no callbacks follow.
  void Remove(Collider2D& c) {
    if (c.physics_ != &owner) return;
    std::size_t i = static_cast<std::size_t>(c.slot_);
    std::uint32_t id = c.joinId_;
    if (i + 1 != slots.size()) {
      slots[i] = std::move(slots.back());
      hot[i] = hot.back();
      slots[i].collider->slot_ = static_cast<int>(i);
    }
    slots.pop_back();
    hot.pop_back();
    std::erase_if(touching, [id](std::uint64_t key) {
      return static_cast<std::uint32_t>(key >> 32) == id || static_cast<std::uint32_t>(key) == id;
    });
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
    hot.clear();
    touching.clear();
    found_.clear();
    enters.clear();
    stays.clear();
    sweep.Build({}, 0, 0);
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
  std::vector<Slot> slots;
  std::vector<std::string> tagNames;  // bit i is tagNames[i]
  std::vector<Hot> hot;
  Sweep sweep;                   // this step's colliders of wanted tags
  std::vector<int> binned;       // this step's slots with pieces
  std::vector<Sweep::Item> items;  // and of those, the ones of wanted tags
  std::uint64_t wantedTags = 0;  // tags someone looks for, as of this step
  std::uint64_t presentTags = 0;  // wanted tags some collider has, as of this step
  std::vector<std::uint64_t> touching;  // pairs touching as of the last step, sorted
  std::vector<Pair> found_;             // this step's, sorted
  std::uint32_t nextId = 1;
  std::uint32_t stamp = 0;
  std::uint32_t seekSerial = 0;  // one per seeker per step
  std::vector<Callback> enters, stays;
  // Scratch space reused across steps.
  ColliderShape scratch, mapped;
  std::vector<shapes::Triangle> triangles;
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
  if (w.slots.empty() && w.touching.empty()) return;
  // 1. Colliders take their objects' poses; changed shapes get new pieces.
  w.Sync();
  // 2. The pairs some handler wants that touch now (nobody is called yet).
  w.FindPairs();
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
int Physics2D::touchingPairCount() const { return static_cast<int>(world_->touching.size()); }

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
