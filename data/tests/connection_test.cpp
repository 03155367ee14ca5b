// Connection nodes: links kept on both sides, refused self links and
// repeats, clearing, and nodes that unlink themselves when they go.
#include <gtest/gtest.h>

#include <memory>

#include "data/connection.h"

namespace {

// The braces sit inside the call's parentheses, where their commas cannot split the argument of a
// test macro.
std::vector<CConnection*> Nodes(std::initializer_list<CConnection*> nodes) { return nodes; }

TEST(Connection, SelfLinksAndRepeatsAreRefused) {
  CConnection a;
  CConnection b;
  // A self link is dropped but reported as true, while a repeat gives false: true does not prove
  // that a link was made.
  EXPECT_TRUE(a.AddChild(a));
  EXPECT_FALSE(a.IsChild());
  EXPECT_FALSE(a.IsParent());
  EXPECT_TRUE(a.AddChild(b));
  EXPECT_FALSE(a.AddChild(b));
  EXPECT_FALSE(b.AddParent(a));
  EXPECT_EQ(a.GetChildNum(), 1);
  EXPECT_TRUE(a.IsChild());
  EXPECT_TRUE(b.IsParent());
  EXPECT_EQ(b.GetParent(), Nodes({&a}));
  // The link is a -> b, not b -> a.
  EXPECT_FALSE(a.DeleteParent(b));
  EXPECT_TRUE(b.DeleteParent(a));
  EXPECT_FALSE(a.IsChild());
  EXPECT_FALSE(a.DeleteChild(b));
}

TEST(Connection, ClearParentUnlinksEveryParent) {
  CConnection child;
  CConnection p1, p2, p3;
  // Unlinking shrinks the list: a loop stepping by index would remove p1, then p3, and leave p2
  // linked.
  for (CConnection* p : {&p1, &p2, &p3}) ASSERT_TRUE(child.AddParent(*p));
  EXPECT_EQ(child.GetParentNum(), 3);
  child.ClearParent();
  EXPECT_EQ(child.GetParentNum(), 0);
  for (CConnection* p : {&p1, &p2, &p3}) EXPECT_FALSE(p->IsChild());
}

TEST(Connection, DeletingKeepsTheOrderOfTheRest) {
  CConnection a, b, c, d;
  for (CConnection* n : {&b, &c, &d}) a.AddChild(*n);
  EXPECT_TRUE(a.DeleteChild(c));
  EXPECT_EQ(a.GetChild(), Nodes({&b, &d}));
  EXPECT_FALSE(c.IsParent());
}

TEST(Connection, SetChildReplacesTheChildrenInOrder) {
  CConnection a, b, c, d;
  a.AddChild(b);
  // The node itself and the second d are skipped without failing the call, which leaves d, c.
  auto list = Nodes({&d, &c, &a, &d});
  EXPECT_TRUE(a.SetChild(list));
  EXPECT_EQ(a.GetChild(), Nodes({&d, &c}));
  EXPECT_FALSE(b.IsParent());
  EXPECT_EQ(c.GetParent(), Nodes({&a}));
  auto parents = Nodes({&b});
  EXPECT_TRUE(a.SetParent(parents));
  EXPECT_EQ(b.GetChild(), Nodes({&a}));
}

TEST(Connection, ANodeUnlinksItselfWhenItGoes) {
  CConnection parent, child;
  {
    // The end of the block destroys the middle node while both neighbours live on. Without the
    // unlinking each would keep a dangling pointer to it.
    auto middle = std::make_unique<CConnection>();
    parent.AddChild(*middle);
    middle->AddChild(child);
  }
  EXPECT_FALSE(parent.IsChild());
  EXPECT_FALSE(child.IsParent());
}

}  // namespace
