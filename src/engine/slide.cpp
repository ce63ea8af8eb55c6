// Pair sliding and the edge sorter.
#include "engine/pair_slide.h"
#include "engine/project.h"
#include "geometry/exchange_sort.h"

void TH_Sort_Profile_Lines::sort(const TH_1Poly& p_1poly) {
  const int n = p_1poly.length();
  Line_Dis_array.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) Line_Dis_array[static_cast<size_t>(i)] = TH_Index_Dis{i, p_1poly[i].distance};
  Len_Line_Dis_array = n;
  // Longest first; equal lengths end up as the exchange sequence leaves them.
  ExchangeSort(Line_Dis_array.data(), Line_Dis_array.size(),
               [](const TH_Index_Dis& a, const TH_Index_Dis& b) { return a.distance > b.distance; });
}

void TH_Project::Nest2Lines_Slide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                                  const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest) {
  PairSlide(p_layout1, p_layout2, b_container1, p_atom1, p_atom2, option.be_nest_in_closed, context.tolerance)
      .Run(p_layouts_dest);
}
