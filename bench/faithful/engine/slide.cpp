// Pair sliding and the edge sorter.
#include <utility>

#include "engine/project.h"
#include "engine/slide_reference.h"

// Ranks the edges without reordering the polygon: each entry pairs an edge's index in p_1poly with
// its length, and only these pairs move.
void TH_Sort_Profile_Lines::sort(const TH_1Poly& p_1poly) {
  const int n = p_1poly.length();
  Line_Dis_array.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) Line_Dis_array[static_cast<size_t>(i)] = TH_Index_Dis{i, p_1poly[i].distance};
  Len_Line_Dis_array = n;
  // Exchange sort, longest first; equal lengths end up as this exchange sequence leaves them.
  for (int j = 0; j < n; ++j) {
    for (int k = j + 1; k < n; ++k) {
      // Equal lengths never swap directly, yet a longer edge can carry one past its twin: 5a, 5b,
      // 7 becomes 7, 5b, 5a, so a stable sort would give a different order.
      if (Line_Dis_array[static_cast<size_t>(j)].distance < Line_Dis_array[static_cast<size_t>(k)].distance) {
        std::swap(Line_Dis_array[static_cast<size_t>(j)], Line_Dis_array[static_cast<size_t>(k)]);
      }
    }
  }
}

void TH_Project::Nest2Lines_Slide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                                  const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest) {
  // The only project state used here is this option.
  Nest2Lines_Slide_Reference(p_layout1, p_layout2, b_container1, p_atom1, p_atom2, p_layouts_dest,
                             option.be_nest_in_closed);
}
