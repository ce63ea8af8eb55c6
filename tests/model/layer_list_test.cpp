#include "model/layer_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LayerList, TextForms) {
  EXPECT_EQ(SplitLayerList(" A , ,B*,"), (std::vector<std::string>{"A", "B*"}));
  EXPECT_EQ(JoinLayerList({"A", "B*"}), "A, B*");
}
