// The trigger world's piece test against Box2D's own: circles against circles, boxes, a
// triangle and segments, turned and placed far and near the origin, at gaps from well clear to
// a hair either side of touching. Every answer must be b2TestOverlap's.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Physics2DPieces.h"

namespace {

using murkwell::pieces::CircleReaches;
using murkwell::pieces::Overlap;

std::vector<std::unique_ptr<b2Shape>> Others() {
  std::vector<std::unique_ptr<b2Shape>> out;
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_p.Set(0.1f, -0.05f);
  circle->m_radius = 0.3f;
  out.push_back(std::move(circle));
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(0.6f, 0.25f, b2Vec2(0.2f, 0.1f), 0.3f);
  out.push_back(std::move(box));
  auto triangle = std::make_unique<b2PolygonShape>();
  b2Vec2 corners[3] = {{-0.5f, -0.3f}, {0.7f, -0.2f}, {0.0f, 0.6f}};
  triangle->Set(corners, 3);
  out.push_back(std::move(triangle));
  auto edge = std::make_unique<b2EdgeShape>();
  edge->SetTwoSided(b2Vec2(-0.8f, -0.1f), b2Vec2(0.8f, 0.1f));
  out.push_back(std::move(edge));
  return out;
}

// How far from the other piece's origin (inside each of them) a circle's centre can go along
// `direction` and still touch it, found by bisection with Box2D itself.
float TouchingDistance(const b2Shape& other, const b2Transform& xfOther, b2Vec2 direction, float radius) {
  b2CircleShape probe;
  probe.m_radius = radius;
  float lo = 0, hi = 10;
  for (int i = 0; i < 60; ++i) {
    float mid = (lo + hi) / 2;
    b2Transform xf(xfOther.p + mid * direction, b2Rot(0));
    (b2TestOverlap(&probe, 0, &other, 0, xf, xfOther) ? lo : hi) = mid;
  }
  return lo;
}

TEST(TriggerPiecesTest, CircleAnswersAreBox2DsOwn) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  const std::vector<std::unique_ptr<b2Shape>> others = Others();
  const char* names[] = {"circle", "box", "triangle", "edge"};
  // Offsets from the touching gap: well inside, within the margin, a hair and well outside.
  const float offsets[] = {-0.2f, -3e-3f, -5e-4f, -1e-6f, 0.0f, 1e-6f, 5e-4f, 3e-3f, 0.2f};
  for (float far : {0.0f, 120.0f, -3000.0f}) {
    for (std::size_t k = 0; k < others.size(); ++k) {
      for (int trial = 0; trial < 40; ++trial) {
        b2Transform xfOther(b2Vec2(far + unit(rng), far * 0.5f + unit(rng)), b2Rot(6.2832f * unit(rng)));
        float heading = 6.2832f * unit(rng);
        b2Vec2 direction(std::cos(heading), std::sin(heading));
        b2CircleShape circle;
        circle.m_radius = 0.05f + 0.5f * unit(rng);
        circle.m_p.Set(0.02f, -0.01f);
        float touching = TouchingDistance(*others[k], xfOther, direction, circle.m_radius);
        for (float offset : offsets) {
          b2Transform xfCircle(xfOther.p + (touching + offset) * direction - b2Mul(b2Rot(0.4f), circle.m_p), b2Rot(0.4f));
          bool box2d = b2TestOverlap(&circle, 0, others[k].get(), 0, xfCircle, xfOther);
          SCOPED_TRACE(std::string(names[k]) + " far " + std::to_string(far) + " offset " + std::to_string(offset));
          EXPECT_EQ(Overlap(circle, xfCircle, *others[k], xfOther), box2d);
          EXPECT_EQ(Overlap(*others[k], xfOther, circle, xfCircle), box2d);
          int called = CircleReaches(circle, xfCircle, *others[k], xfOther);
          if (called >= 0) {
            EXPECT_EQ(called == 1, box2d);
          }
          if (std::fabs(offset) >= 0.2f) {
            EXPECT_NE(called, -1) << "a clear case went to Box2D";
          }
        }
      }
    }
  }
}

TEST(TriggerPiecesTest, TwoPolygonsGoToBox2D) {
  b2PolygonShape a, b;
  a.SetAsBox(0.5f, 0.5f);
  b.SetAsBox(0.5f, 0.5f);
  b2Transform xfA(b2Vec2(0, 0), b2Rot(0));
  for (float x : {0.9f, 1.0f, 1.02f, 1.1f}) {
    b2Transform xfB(b2Vec2(x, 0.3f), b2Rot(0.2f));
    EXPECT_EQ(Overlap(a, xfA, b, xfB), b2TestOverlap(&a, 0, &b, 0, xfA, xfB)) << x;
  }
}

}  // namespace
