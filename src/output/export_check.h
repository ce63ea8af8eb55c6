// The last look at a result before it is written: a result that would give
// wrong cut files (a part outside its sheet, a utilisation above 100 %, a
// coordinate that is not a number) is refused instead of exported.
#pragma once

#include <string>

#include "engine/cutting_rules.h"
#include "engine/layout.h"

// "" when every layout of the result may be written; otherwise one line per
// faulty layout (CR LF between lines), each naming the layout by its number
// (1-based, as in the drawing's file name) and its sheet's label, and the
// fault. The outlines checked are the ones the drawings hold: the table
// outlines (p_raw_sheets, p_raw_parts, found by GUID) moved by the placed
// copies' matrices; every part must lie inside its sheet's bounding box
// (within 0.01 drawing units, or a millionth of the sheet's size when that
// is more), every coordinate must be finite, and the layout's utilisation
// (placed area over sheet area) must lie between 0 and 1.
std::string CheckResultBeforeExport(const TH_Schemes& result, const TH_Profiles& p_raw_sheets,
                                    const TH_Profiles& p_raw_parts);

// One broken cutting rule in words, naming the rule and the parts, e.g.
// "overlap: part 'A' (#2) overlaps part 'B' (#5)" or "gap: part 'A' (#2) is
// 3.2 from part 'B' (#5), less than 10 (twice the blade width)". Parts are
// named by label and by their place in the layout's cutting order.
std::string RuleBreachText(const TH_Layout& layout, const TRuleBreach& breach, const TCuttingRules& rules);

// The part's label and place: "part 'A' (#2)".
std::string PlacedPartName(const TH_Layout& layout, int index);

// "" when every layout of the result keeps the cutting rules; otherwise one
// line per broken rule (CR LF between lines), each starting with the
// layout's number and its sheet's label as CheckResultBeforeExport names
// them; after `limit` lines, one more says how many were left out.
std::string CheckCuttingRules(const TRunResult& result, size_t limit = 12);
