/*
 * Records which handlers an event calls when they add and remove handlers in the middle of a
 * raise, then checks removal by owner and copying an event that has handlers.
 */
#include <gtest/gtest.h>

#include "platform/Event.h"

using namespace murkwell;

TEST(Event, HandlersMayAddAndRemoveThemselvesWhileRaised) {
  Event<int> ev;
  std::vector<std::string> calls;
  int selfId = 0;
  int laterId = 0;
  // selfId is captured by reference because Add returns the id only after this lambda is built.
  selfId = ev.Add([&](int v) {
    calls.push_back("self " + std::to_string(v));
    ev.Remove(selfId);
    ev.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  ev.Add([&](int v) {
    calls.push_back("remover " + std::to_string(v));
    ev.Remove(laterId);
  });
  laterId = ev.Add([&](int v) { calls.push_back("later " + std::to_string(v)); });

  ev(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "remover 1"}))
      << "a handler removed during the raise is skipped; one added is not called yet";
  calls.clear();
  ev(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"remover 2", "added 2"}));
}

TEST(Event, RemoveByOwnerAndCopiesStartEmpty) {
  Event<> ev;
  int a = 0, b = 0;
  int ownerA, ownerB;
  ev.Add([&] { ++a; }, &ownerA);
  ev.Add([&] { ++a; }, &ownerA);
  ev.Add([&] { ++b; }, &ownerB);
  // Copied while ev still holds three handlers: had they come along, a and b would both end at 2.
  Event<> copy = ev;
  ev.RemoveOwner(&ownerA);
  ev();
  copy();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(copy.Empty());
}
