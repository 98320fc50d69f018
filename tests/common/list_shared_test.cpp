// Behaviour both list variants share.
#include <gtest/gtest.h>

#include "alloc_fail.h"
#include "chain.h"
#include "common/list_bexta.h"
#include "common/list_veko.h"

namespace {

// Adapter that gives the typed tests one static interface to a variant's free functions.
// kAllocsPerNode sets how many failure points the out-of-memory test tries, so it must match the
// allocations one push makes.
struct Veko {
  using L = vk::LIST;
  static constexpr int kAllocsPerNode = 2;  // node, then its text
  static int16_t push(L** h, const char* t, int16_t side) { return vk::pushLIST(h, t, side); }
  static void head(L** h) { vk::headLIST(h); }
  static void tail(L** h) { vk::tailLIST(h); }
  static void release(L** h) { vk::freeLIST(h); }
};

struct Bexta {
  using L = bx::LIST;
  static constexpr int kAllocsPerNode = 1;
  static int16_t push(L** h, const char* t, int16_t side) { return bx::pushLIST(h, t, side); }
  static void head(L** h) { bx::headLIST(h); }
  static void tail(L** h) { bx::tailLIST(h); }
  static void release(L** h) { bx::freeLIST(h); }
};

template <class V>
class SharedList : public ::testing::Test {
 protected:
  using L = typename V::L;

  // Runs also after tests that have already released h, so release is called here on a null handle
  // too.
  void TearDown() override { V::release(&h); }

  // A B C, handle on the node at index i.
  void build_abc(int i) {
    // Side 0 links each node after the current one and moves the handle to it, so the loop ends on
    // C and the walk by index needs head() first.
    for (const char* t : {"A", "B", "C"}) ASSERT_EQ(V::push(&h, t, 0), 1);
    V::head(&h);
    while (i-- > 0) h = h->next;
  }

  L* h = nullptr;
};

using Variants = ::testing::Types<Veko, Bexta>;
TYPED_TEST_SUITE(SharedList, Variants);

TYPED_TEST(SharedList, PushOnEmptyMakesLoneNumberlessNode) {
  ASSERT_EQ(TypeParam::push(&this->h, "solo", 0), 1);
  const auto* n = this->h;
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n->str, "solo");
  EXPECT_EQ(n->next, nullptr);
  EXPECT_EQ(n->prev, nullptr);
  EXPECT_EQ(n->node, nullptr);
  EXPECT_EQ(n->renode, nullptr);
  EXPECT_EQ(n->code, 0);
  EXPECT_EQ(n->scan, -1);
  EXPECT_EQ(n->ON, 0);
  EXPECT_EQ(n->OFF, 1);
  EXPECT_EQ(n->len, 0);
}

TYPED_TEST(SharedList, PushLinksBesideCurrentAndMovesHandle) {
  struct Case {
    int at;
    int16_t side;
    const char* order;
  };
  // Side 0 links X after the node at index at, the nonzero sides before it; -4 acts as 1 does, and
  // code keeps the raw value. With at = 1 the handle is on B, so side 0 gives A B X C.
  const Case cases[] = {
      {1, 0, "A B X C"}, {1, 1, "A X B C"}, {1, -4, "A X B C"},
      {0, 1, "X A B C"}, {2, 0, "A B C X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    this->build_abc(c.at);
    ASSERT_EQ(TypeParam::push(&this->h, "X", c.side), 1);
    EXPECT_STREQ(this->h->str, "X");
    EXPECT_EQ(this->h->code, c.side);
    EXPECT_EQ(chain_texts(this->h), c.order);
    // Leaves h null, so the next case builds a fresh A B C instead of adding to this one.
    TypeParam::release(&this->h);
  }
}

TYPED_TEST(SharedList, HeadAndTailReachTheEnds) {
  TypeParam::head(&this->h);
  TypeParam::tail(&this->h);
  EXPECT_EQ(this->h, nullptr);

  this->build_abc(1);
  TypeParam::tail(&this->h);
  EXPECT_STREQ(this->h->str, "C");
  TypeParam::head(&this->h);
  EXPECT_STREQ(this->h->str, "A");
}

TYPED_TEST(SharedList, OutOfMemoryLeavesListAndHandle) {
  this->build_abc(1);
  auto* before = this->h;
  // Fails each allocation of one push in turn. For Veko, k = 2 fails the text after its node was
  // allocated, and the half-made node must not show in the chain.
  for (int k = 1; k <= TypeParam::kAllocsPerNode; ++k) {
    fail_nothrow_alloc(k);
    ASSERT_EQ(TypeParam::push(&this->h, "X", 0), 0) << "allocation " << k;
    fail_nothrow_alloc(0);
    EXPECT_EQ(this->h, before);
    EXPECT_EQ(chain_texts(this->h), "A B C");
  }
  TypeParam::release(&this->h);
  fail_nothrow_alloc(1);
  EXPECT_EQ(TypeParam::push(&this->h, "X", 0), 0);
  fail_nothrow_alloc(0);
  EXPECT_EQ(this->h, nullptr);
}

TYPED_TEST(SharedList, FreeFromAnyNodeEmptiesAndBreaksFlaggedCrossLinks) {
  using L = typename TypeParam::L;
  // Menu A B C; A (flagged) and B (not) name entries of a sub-list.
  this->build_abc(0);
  L* a = this->h;
  L* b = a->next;
  L* sub = nullptr;
  ASSERT_EQ(TypeParam::push(&sub, "a1", 0), 1);
  ASSERT_EQ(TypeParam::push(&sub, "b1", 0), 1);
  L* b1 = sub;
  L* a1 = sub->prev;
  a->ON = 1;
  a->node = a1;
  a1->renode = a;
  b->node = b1;
  b1->renode = b;
  // The menu's flagged last entry is named by the sub-list's first.
  L* c = b->next;
  c->ON = 1;
  c->renode = a1;
  a1->node = c;

  // Releases from the middle: a1 loses both links only if the walk reaches A before B and C after
  // it.
  this->h = b;
  TypeParam::release(&this->h);
  EXPECT_EQ(this->h, nullptr);
  EXPECT_EQ(a1->renode, nullptr);
  EXPECT_EQ(a1->node, nullptr);
  EXPECT_EQ(b1->renode, b);  // unflagged: left as it was

  // Still holds the address of the freed B, so it is cleared before sub is released.
  b1->renode = nullptr;
  TypeParam::release(&sub);
  EXPECT_EQ(sub, nullptr);
}

}  // namespace
