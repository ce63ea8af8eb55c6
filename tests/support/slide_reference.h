// The plain form of pair sliding: every step on whole copies of both layouts,
// exactly as the algorithm reads. TH_Project::Nest2Lines_Slide gives the same
// results, bit for bit, with much less work; this form is kept, outside the
// program, to check that (the slide tests) and to measure the difference
// (bench_slide). Library tessor_slide_reference.
#pragma once

#include "engine/layout.h"

void Nest2Lines_Slide_Reference(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                                const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest,
                                bool be_nest_in_closed, double tol);
