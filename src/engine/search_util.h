// Small checks shared by the scheme generation and the further search along
// an empty panel's edges.
#pragma once

#include "engine/layout.h"

// The quantity check of a moving layout: what p_layout1 and L2 hold together,
// less what the grown layout started with, must be within what is still wanted.
// Only reads p_rest_numbers: the searches of several panels share it.
inline bool QuantityFits(const TH_Layout& p_layout1, const TH_Layout& L2, const TH_numbers& p_old_numbers,
                         const TH_numbers& p_rest_numbers) {
  return TH_numbers::SumWithin(p_layout1.numbers, L2.numbers, p_old_numbers, p_rest_numbers);
}
