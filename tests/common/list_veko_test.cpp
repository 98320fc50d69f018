/*
 * Checks that pushCODE moves the handle only when the list was empty, that a failed push leaves an
 * empty list empty, and that pushLIST stores its own copy of the text.
 */
#include "common/list_veko.h"

#include <gtest/gtest.h>

#include <cstring>

#include "alloc_fail.h"
#include "base/tcvn3.h"
#include "chain.h"

namespace {

class CodeList : public ::testing::Test {
 protected:
  void TearDown() override { vk::freeCODE(&h); }
  vk::CODE* h = nullptr;
};

TEST_F(CodeList, PushKeepsHandleOnCurrentOnceNotEmpty) {
  ASSERT_EQ(vk::pushCODE(&h, "B", 0), 1);
  vk::CODE* b = h;
  ASSERT_EQ(vk::pushCODE(&h, "C", 0), 1);
  ASSERT_EQ(vk::pushCODE(&h, "A", 1), 1);
  // The handle is still on B, so B2 lands between B and C, not at the end.
  ASSERT_EQ(vk::pushCODE(&h, "B2", 0), 1);
  EXPECT_EQ(h, b);
  ASSERT_EQ(chain_texts(h), "A B B2 C");
  EXPECT_EQ(b->prev->code, 1);
  EXPECT_EQ(b->next->code, 0);

  vk::headCODE(&h);
  EXPECT_STREQ(h->str, "A");
  vk::tailCODE(&h);
  EXPECT_STREQ(h->str, "C");
}

TEST_F(CodeList, OutOfMemoryAndFree) {
  // A node takes two allocations here, and either one failing must leave h null.
  for (int k : {1, 2}) {
    fail_nothrow_alloc(k);
    EXPECT_EQ(vk::pushCODE(&h, "X", 0), 0) << "allocation " << k;
    fail_nothrow_alloc(0);
    EXPECT_EQ(h, nullptr);
  }
  ASSERT_EQ(vk::pushCODE(&h, "A", 0), 1);
  ASSERT_EQ(vk::pushCODE(&h, "B", 0), 1);
  h = h->next;
  vk::freeCODE(&h);
  EXPECT_EQ(h, nullptr);
}

TEST(VekoList, TextIsACopy) {
  char text[16];
  std::strcpy(text, "Trái"_vn);
  vk::LIST* h = nullptr;
  ASSERT_EQ(vk::pushLIST(&h, text, 0), 1);
  text[0] = 'X';
  EXPECT_STREQ(h->str, "Trái"_vn);
  vk::freeLIST(&h);
}

}  // namespace
