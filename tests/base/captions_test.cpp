/*
 * Compares the model's caption texts with literal strings, so a changed word or space fails a
 * test. It also builds a second TH_Caption_List, which must agree with the shared one from
 * ModelCaptions. Last, it groups the captions that serve as keys of one editor and requires each
 * group to be free of repeats and blanks.
 */
#include "base/captions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(Captions, TextsAreExact) {
  const TH_Caption_List& c = ModelCaptions();
  // The pairs point at the fields themselves, so a failing comparison prints the text that the
  // list really holds.
  const std::pair<const std::string*, const char*> cases[] = {
      {&c.CAP_BLADE_WIDTH, "Blade width"},
      {&c.CAP_RAW_PANELS_TAB, "Raw Panels"},
      {&c.CAP_PROFILES_TAB, "Profiles"},
      {&c.CAP_RAW_PANEL_PRORITY, "Priority"},
      {&c.CAP_RAW_PANEL_REST_QUANTITY, "Rest"},
      {&c.CAP_PROFILE_B_MIRROR, "Mirror"},
      {&c.CAP_PROFILE_MAX_QUANTITY, "Maximum quantity"},
      {&c.CAP_PROFILE_GRINDING, ""},
      {&c.CAP_PROFILE_BAND, ""},
      {&c.MSG_OPEN_FILE_ERROR, "Cannot open file"},
      {&c.MSG_FILE_NAME_IS_EMPTY, "filename is empty"},
      {&c.MSG_DXF_ERROR_NO_CLOSED, "DXF file is not a closed curve"},
      {&c.MSG_OFFCUTS_EXPORT_DIR, "all offcuts are exported in folder :"},
      {&c.MSG_IMPORT_FILE_FORMAT_WRONG, " file format is wrong"},
      {&c.MSG_CANT_NEW_MEMORY, "cannot allow memory"},
  };
  for (const auto& [field, text] : cases) EXPECT_EQ(*field, text);
  // The window's own instance holds the same texts.
  TH_Caption_List window;
  EXPECT_EQ(window.MSG_IMPORT_FILE_FORMAT_WRONG, c.MSG_IMPORT_FILE_FORMAT_WRONG);
  // Raw panel and profile labels share one text, so a single group below may hold only one of
  // them.
  EXPECT_EQ(window.CAP_RAW_PANEL_LABEL, c.CAP_PROFILE_LABEL);
}

TEST(Captions, EditorKeysAreUniqueWithinEachEditor) {
  const TH_Caption_List& c = ModelCaptions();
  const std::vector<std::vector<std::string>> editors = {
      {c.CAP_RAW_PANEL_LABEL, c.CAP_RAW_PANEL_MAT_TYPE, c.CAP_RAW_PANEL_QUANTITY, c.CAP_RAW_PANEL_PRORITY,
       c.CAP_RAW_PANEL_COST, c.CAP_RAW_PANEL_COMMENT, c.CAP_RAW_PANEL_SOURCE_FILE},
      {c.CAP_PROFILE_LABEL, c.CAP_PROFILE_MAT_TYPE, c.CAP_PROFILE_QUANTITY, c.CAP_PROFILE_B_MIRROR,
       c.CAP_PROFILE_COMMENT, c.CAP_PROFILE_SOURCE_FILE},
      {c.CAP_RAW_PANEL_LABEL, c.CAP_RAW_PANEL_MAT_TYPE, c.CAP_RAW_PANEL_USED, c.CAP_RAW_PANEL_COST,
       c.CAP_RAW_PANEL_COMMENT},
  };
  for (const auto& keys : editors) {
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    // The size check alone would let one blank key through, since a single blank is still unique.
    EXPECT_EQ(unique.count(""), 0u);
  }
}

}  // namespace
