// Every caption, column heading, editor key and message text of the program.
#pragma once

#include <string>

struct TH_Caption_List {
  std::string CAP_BLADE_WIDTH = "Blade width";
  std::string CAP_SUMMARY_REPORT = "SUMMARY";
  std::string CAP_YES = "Yes";
  std::string CAP_NO = "No";
  std::string CAP_RAW_PANELS_TAB = "Raw Panels";
  std::string CAP_PROFILES_TAB = "Profiles";
  std::string CAP_LAYOUTS_TAB = "Layouts";
  std::string CAP_REPORT_TAB = "Report";
  std::string CAP_SETTING_TAB = "Setting";
  std::string CAP_RAW_PANELS_OPEN_FILE_TITLE = "Raw panels database";
  std::string CAP_PROFILES_OPEN_FILE_TITLE = "Profiles database";
  std::string CAP_ADD_RAW_PANEL_DXF_FILE_TITLE = "Add DXF file";
  std::string CAP_ADD_PROFILES_OPEN_FILE_TITLE = "Profiles database";
  std::string CAP_ADD_PROFILE_DXF_FILE_TITLE = "Add DXF file";
  std::string CAP_DXF_OPEN_FILE_TITLE = "DXF";
  std::string CAP_RAW_PANEL_LABEL = "Label";
  std::string CAP_RAW_PANEL_QUANTITY = "Quantity";
  std::string CAP_RAW_PANEL_REST_QUANTITY = "Rest";
  std::string CAP_RAW_PANEL_PRORITY = "Priority";
  std::string CAP_RAW_PANEL_COMMENT = "Comment";
  std::string CAP_RAW_PANEL_MAT_TYPE = "Material type";
  std::string CAP_RAW_PANEL_COST = "Cost";
  std::string CAP_RAW_PANEL_SOURCE_FILE = "Source file";
  std::string CAP_RAW_PANEL_AREA = "Area";
  std::string CAP_RAW_PANELS_TOTAL_AREA = "Total area";
  std::string CAP_RAW_PANELS_TOTAL_COST = "Total cost";
  std::string CAP_RAW_PANEL_USED = "Used";
  std::string CAP_PROFILE_LABEL = "Label";
  std::string CAP_PROFILE_QUANTITY = "Quantity";
  std::string CAP_PROFILE_B_MIRROR = "Mirror";
  std::string CAP_PROFILE_ROTATION = "Rotation";
  std::string CAP_ROTATION_JOB_DEFAULT = "job default";
  std::string CAP_PROFILE_MAX_QUANTITY = "Maximum quantity";
  std::string CAP_PROFILE_REST_QUANTITY = "Rest";
  std::string CAP_PROFILE_MAT_TYPE = "Material type";
  std::string CAP_PROFILE_COMMENT = "Comment";
  std::string CAP_PROFILE_SOURCE_FILE = "Source file";
  std::string CAP_PROFILE_AREA = "Area";
  std::string CAP_PROFILE_GRINDING = "";
  std::string CAP_PROFILE_BAND = "";
  std::string CAP_PROFILES_TOTAL_AREA = "Total area";
  std::string CAP_PROFILES_TOTAL_COST = "Total cost";
  std::string CAP_PROFILE_USED = "Used";
  std::string MSG_ERROR_BLADE_WIDTH_FORMAT = "invalid data - blade width";
  std::string MSG_ERROR_DXF_FONT_SIZE_FORMAT = "invalid data - font size";
  std::string MSG_ERROR_EDGE_MARGIN_FORMAT = "invalid data - edge margin";
  std::string MSG_ERROR_ROTATION_FORMAT = "invalid data - rotation";
  std::string MSG_OPEN_FILE_ERROR = "Cannot open file";
  std::string MSG_RAW_PANELS_IS_EMPTY = "Raw panels are empty!";
  std::string MSG_PROFILE_IS_EMPTY = "Profiles are empty!";
  std::string MSG_CANT_GET_SOLUTION = "Cannot find any solution";
  std::string MSG_FILE_NAME_IS_EMPTY = "filename is empty";
  // Four texts keep the DXF failures apart: a contour that is not closed, bad content, a drawing
  // that cannot be shown and a file that cannot be opened.
  std::string MSG_DXF_ERROR_NO_CLOSED = "DXF file is not a closed curve";
  std::string MSG_DXF_ERROR_FORMAT_ERROR = "DXF file is invalid";
  std::string MSG_DXF_ERROR_DISPLAY_ERROR = "DXF file cannot be displayed";
  std::string MSG_DXF_ERROR_CANT_OPEN = "cannot open DXF file";
  std::string MSG_INVALID_LAYOUT_QUANTITY = "invalid data";
  std::string MSG_NOT_ENOUGH_PROFILES = "Not enough profiles";
  std::string MSG_NOT_ENOUGH_RAWPANELS = "Not enough raw panels";
  // Ends at the colon and holds no folder, so the code that shows it has to supply the folder.
  std::string MSG_OFFCUTS_EXPORT_DIR = "all offcuts are exported in folder :";
  std::string MSG_DEFICIT_RAW_PANELS = "the raw panels are insufficient";
  // The leading blank separates it from whatever is put directly in front; trimming it would run
  // the two together.
  std::string MSG_IMPORT_FILE_FORMAT_WRONG = " file format is wrong";
  std::string MSG_NEED_INSERT_LAYOUT = "Need to insert a layout";
  std::string MSG_CANT_NEW_MEMORY = "cannot allow memory";
};

// The model's own instance (the window creates its own; both hold the same texts).
const TH_Caption_List& ModelCaptions();
