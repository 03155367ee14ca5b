// C1DArray: growth, shrink, copies and moves of elements that own buffers,
// refusal of negative sizes, element lifetimes, and the point-array checks.
#include <gtest/gtest.h>

#include "coordix/array_1d.h"
#include "coordix/general_matrix.h"
#include "coordix/vectors.h"

namespace {
// Counts live objects so that a leak or a double destruction shows.
struct Counted {
  // Shared by all instances, so a test must reset it before it starts counting.
  static int live;
  int value = 0;
  Counted() { ++live; }
  Counted(const Counted& o) : value(o.value) { ++live; }
  // A moved-from object is still destroyed later, so a move has to count as a new object too.
  Counted(Counted&& o) noexcept : value(o.value) { ++live; }
  // Assignment creates no object and leaves the count alone. It must be declared, because the move
  // constructor would otherwise delete the implicit copy assignment.
  Counted& operator=(const Counted&) = default;
  virtual ~Counted() { --live; }
};
int Counted::live = 0;
}  // namespace

TEST(Array1D, GrowKeepsOwnedBuffersAndAddsEmptyElements) {
  C1DArray<CNDVector> a;
  ASSERT_TRUE(a.SetSize(2));
  a[0] = CNDVector(3u, 1.5);
  a[1] = CNDVector(2u, -2.0);
  // Growing past the two elements must bring their buffers along; vectors of different lengths
  // show up any mix-up between them.
  ASSERT_TRUE(a.SetSize(5));
  EXPECT_EQ(a.GetSize(), 5);
  ASSERT_EQ(a[0].Dimension(), 3u);
  EXPECT_EQ(a[0][2], 1.5);
  ASSERT_EQ(a[1].Dimension(), 2u);
  EXPECT_EQ(a[1][1], -2.0);
  // Added elements match a default-constructed vector, which has dimension 0.
  for (int i = 2; i < 5; ++i) EXPECT_EQ(a[i].Dimension(), 0u);
}

TEST(Array1D, ShrinkThenGrowKeepsSurvivors) {
  C1DArray<double> a;
  ASSERT_TRUE(a.SetSize(4));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0.0);
  for (int i = 0; i < 4; ++i) a[i] = i + 1;
  const double* before = a.GetData();
  ASSERT_TRUE(a.SetSize(2));
  EXPECT_EQ(a.GetData(), before);  // shrinking keeps the buffer
  // Slots 2 and 3 held 3.0 and 4.0 before the shrink. They must read 0.0 now, so old contents may
  // not reappear.
  ASSERT_TRUE(a.SetSize(6));
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 2.0);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(a[i], 0.0);
}

TEST(Array1D, SizeZeroNegativeAndLifetimes) {
  Counted::live = 0;
  {
    C1DArray<Counted> a;
    // Size zero is a valid request and leaves no buffer, whereas a negative size is refused
    // further down with contents intact.
    EXPECT_TRUE(a.SetSize(0));
    EXPECT_EQ(a.GetData(), nullptr);
    ASSERT_TRUE(a.SetSize(3));
    EXPECT_EQ(Counted::live, 3);
    a[1].value = 7;
    EXPECT_FALSE(a.SetSize(-1));
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[1].value, 7);
    // Shrinking destroys the two dropped elements at once, even though the buffer stays.
    ASSERT_TRUE(a.SetSize(1));
    EXPECT_EQ(Counted::live, 1);
    ASSERT_TRUE(a.SetSize(4));
    EXPECT_EQ(Counted::live, 4);
    // Four elements in a and four copies in b make 8.
    C1DArray<Counted> b(a);
    EXPECT_EQ(Counted::live, 8);
    // Moving adds no live objects overall: c ends up with the four and b with none.
    C1DArray<Counted> c(std::move(b));
    EXPECT_EQ(Counted::live, 8);
    EXPECT_EQ(b.GetSize(), 0);
    ASSERT_TRUE(a.SetSize(0));
    EXPECT_EQ(a.GetData(), nullptr);
    // The four that remain belong to c; b is already empty.
    EXPECT_EQ(Counted::live, 4);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(Array1D, CopiesAreDeep) {
  C1DArray<CNDVector> a;
  ASSERT_TRUE(a.SetSize(1));
  a[0] = CNDVector(2u, 1.0);
  C1DArray<CNDVector> b(a);
  b[0][0] = 9.0;
  EXPECT_EQ(a[0][0], 1.0);
  C1DArray<CNDVector> c;
  c = a;
  c[0][1] = 5.0;
  EXPECT_EQ(a[0][1], 1.0);
  C1DArray<CNDVector>& alias = c;
  // Self-assignment through a reference; the 5.0 written above must survive it.
  c = alias;
  EXPECT_EQ(c[0][1], 5.0);
  C1DArray<CNDVector> d;
  d = std::move(c);
  EXPECT_EQ(d[0][1], 5.0);
  EXPECT_EQ(c.GetSize(), 0);
}

TEST(Array1D, PointArrayChecks) {
  // Builds one point per tag. The coordinates are mere fillers, since these checks turn on tags
  // and counts.
  auto make = [](std::initializer_list<ECoordinateSystem> tags) {
    C1DArray<C2DCoordinate> a;
    a.SetSize(static_cast<int>(tags.size()));
    int i = 0;
    for (ECoordinateSystem t : tags) {
      a[i] = C2DCoordinate(i, i, t);
      ++i;
    }
    return a;
  };
  struct Case {
    C1DArray<C2DCoordinate> a;
    bool valid;
  } cases[] = {
      {make({}), false},
      {make({ECS_NONE, ECS_NONE}), false},
      {make({ECS_DIGITAL, ECS_CENTERED}), false},
      {make({ECS_DIGITAL, ECS_DIGITAL, ECS_NONE}), false},
      {make({ECS_CENTERED}), true},
      {make({ECS_NORMALIZED, ECS_NORMALIZED, ECS_NORMALIZED}), true},
  };
  // The streamed index identifies the failing row of the table.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(PointArrayIsValid(cases[i].a), cases[i].valid) << i;

  // The two arrays need not be equally long: two points against one pass, as long as the tags
  // agree.
  EXPECT_TRUE(PointArrayPairIsValid(make({ECS_DIGITAL, ECS_DIGITAL}), make({ECS_DIGITAL})));
  EXPECT_FALSE(PointArrayPairIsValid(make({ECS_DIGITAL}), make({ECS_CENTERED})));
  EXPECT_FALSE(PointArrayPairIsValid(make({ECS_DIGITAL}), make({})));
  EXPECT_FALSE(PointArrayPairIsValid(make({ECS_DIGITAL, ECS_CENTERED}), make({ECS_DIGITAL})));
}
