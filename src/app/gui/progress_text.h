// The text of the status bar while a run works.
#pragma once

#include <string>

struct TH_Progress;

// "Optimizing: material 1 of 2 (S235 3mm), panel 2 of 3 - 0:07 elapsed";
// while the search improves on the method's plan "Optimizing: searching for
// a better plan, best: 4 sheets, 74.9 % - 0:07 elapsed"; with a search time
// ", 0:23 left" after the elapsed time;
// followed by "; best so far: ..." when `best_so_far` is not empty. Without
// a report from the engine yet (`progress` null) only the time is shown.
std::string RunProgressText(const TH_Progress* progress, double elapsed_seconds, const std::string& best_so_far);

// "0:07", "12:30", "1:02:03".
std::string ElapsedText(double seconds);
