// A row's list of drawing layers (SKIP_LAYERS) as text.
#pragma once

#include <string>
#include <vector>

// "a, b, c" <-> {"a", "b", "c"} (blanks around the names dropped, empty names left out).
std::vector<std::string> SplitLayerList(const std::string& text);
std::string JoinLayerList(const std::vector<std::string>& layers);
