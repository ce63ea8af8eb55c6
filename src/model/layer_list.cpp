#include "model/layer_list.h"

#include "base/numtext.h"

std::vector<std::string> SplitLayerList(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string name = Trim(text.substr(start, comma - start));
    if (!name.empty()) names.push_back(name);
    start = comma + 1;
  }
  return names;
}

std::string JoinLayerList(const std::vector<std::string>& layers) {
  std::string text;
  for (const std::string& name : layers) {
    if (Trim(name).empty()) continue;
    if (!text.empty()) text += ", ";
    text += Trim(name);
  }
  return text;
}
