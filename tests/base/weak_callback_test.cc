/*
 * Checks callables bound to an owner or a flag: they run while it lives, and once it is destroyed
 * or cancelled a call does nothing and gives back a zero value. The owner holds the strong
 * reference to its flag and hands out weak pointers, so its destruction alone expires what was
 * bound to it.
 */
#include "base/weak_callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Owner : public tbase::SupportWeakCallback {};

TEST(WeakCallback, RunsWhileTheOwnerLivesAndIsInertAfter) {
  auto owner = std::make_unique<Owner>();
  int runs = 0;
  std::function<void()> count = owner->ToWeakCallback([&runs] { ++runs; });
  std::function<bool(int)> handler = owner->ToWeakCallback([](int value) { return value > 0; });
  std::function<int()> value = owner->ToWeakCallback([] { return 7; });
  count();
  EXPECT_TRUE(handler(1));
  EXPECT_EQ(value(), 7);
  owner.reset();
  count();
  EXPECT_EQ(runs, 1);
  // The callable itself would say true for 1, so false can only be the default of an expired call.
  EXPECT_FALSE(handler(1));
  EXPECT_EQ(value(), 0);
}

TEST(WeakCallback, CancelSilencesEarlierBindingsOnly) {
  tbase::WeakCallbackFlag flag;
  int earlier = 0;
  int later = 0;
  auto before = flag.ToWeakCallback([&earlier] { ++earlier; });
  // Cancelling expires what was bound so far but leaves the flag usable for new bindings.
  flag.Cancel();
  auto after = flag.ToWeakCallback([&later] { ++later; });
  before();
  after();
  EXPECT_EQ(earlier, 0);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(before.Expired());
  EXPECT_FALSE(after.Expired());
}

TEST(WeakCallback, OneFlagServesEveryBindingUntilCancelled) {
  Owner owner;
  std::weak_ptr<tbase::WeakFlag> first = owner.GetWeakFlag();
  std::weak_ptr<tbase::WeakFlag> second = owner.GetWeakFlag();
  // When neither pointer orders before the other, both share one control block and so refer to the
  // same flag.
  EXPECT_FALSE(first.owner_before(second) || second.owner_before(first));
  EXPECT_EQ(first.use_count(), 1);
}

TEST(WeakCallback, ACopiedOwnerHasItsOwnFlag) {
  auto original = std::make_unique<Owner>();
  auto callback = original->ToWeakCallback([] { return true; });
  // If the copy shared the flag, it would keep the original's callback alive after the reset
  // below.
  Owner copy(*original);
  original.reset();
  EXPECT_FALSE(callback());
  EXPECT_TRUE(copy.ToWeakCallback([] { return true; })());
}

TEST(WeakCallback, AClosureOutlivingItsOwnerReleasesItsCallableNormally) {
  auto owner = std::make_unique<Owner>();
  auto payload = std::make_shared<int>(5);
  std::function<void()> closure = owner->ToWeakCallback([payload] {});
  owner.reset();
  closure();
  // The expired closure still owns its captured pointer, which with the local one makes 2. Only
  // clearing the closure releases it.
  EXPECT_EQ(payload.use_count(), 2);
  closure = nullptr;
  EXPECT_EQ(payload.use_count(), 1);
}

TEST(WeakCallback, ConvertsToAClosureOfStandardFunctionKeepingTheFlag) {
  auto owner = std::make_unique<Owner>();
  int runs = 0;
  tbase::WeakCallback<std::function<void()>> converted = owner->ToWeakCallback([&runs] { ++runs; });
  converted();
  owner.reset();
  converted();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(converted.Expired());
}

}  // namespace
