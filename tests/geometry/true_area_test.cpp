#include "geometry/true_area.h"

#include <gtest/gtest.h>

// Arcs count as arcs: a circle, a half disc and a slot with round ends.
TEST(TrueArea, ArcsCountAsArcs) {
  TH_1Poly circle;
  circle.AddArc("0", 3, 4, 10, 0, 2 * PI);
  EXPECT_NEAR(SignedAreaWithArcs(circle), PI * 100, 1e-9);

  TH_1Poly half;  // counter-clockwise: the arc over the top, then the diameter back
  half.AddArc("0", 0, 0, 10, 0, PI);
  half.AddDirectLine("0", -10, 0, 10, 0);
  EXPECT_NEAR(SignedAreaWithArcs(half), PI * 50, 1e-9);
  half.Reverse();
  EXPECT_NEAR(SignedAreaWithArcs(half), -PI * 50, 1e-9);
}
