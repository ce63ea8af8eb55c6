/*
 * Words a TShortfall in two forms: quoted, indented lines for reading, and comma-terminated rows
 * for the summary report. Both functions take the parts first and the panels second, and skip the
 * heading of an empty list, so a result with nothing short yields no text. ShortfallLines builds a
 * new list, while AppendShortfallReport adds to the end of the caller's.
 */
#include "app/shell/shortfall.h"

#include "base/numtext.h"

namespace {

// An empty material is put into words here only; the report rows leave that field empty. Label A
// without a material gives 'A' (no material type).
std::string Shown(const std::string& label, const std::string& material) {
  return "'" + label + "' (" + (material.empty() ? std::string("no material type") : material) + ")";
}

}  // namespace

std::vector<std::string> ShortfallLines(const TShortfall& shortfall) {
  std::vector<std::string> lines;
  if (!shortfall.parts.empty()) {
    lines.push_back("Parts not placed (label, material, wanted, placed):");
    for (const TPartShortfall& p : shortfall.parts)
      lines.push_back("  " + Shown(p.label, p.material) + ": " + IntToStr(p.wanted) + " wanted, " +
                      IntToStr(p.placed) + " placed");
  }
  if (!shortfall.panels.empty()) {
    lines.push_back("Raw panels used beyond their stock (label, stock, times used, shortfall):");
    for (const TPanelOveruse& p : shortfall.panels)
      lines.push_back("  " + Shown(p.label, p.material) + ": stock " + IntToStr(p.stock) + ", used " +
                      IntToStr(p.used) + " times, " + IntToStr(p.shortfall()) + " short");
  }
  return lines;
}

void AppendShortfallReport(const TShortfall& shortfall, std::vector<std::string>& lines) {
  // The comma follows the last field too, matching the heading rows below.
  auto field = [](const std::string& text) { return text + ","; };
  if (!shortfall.parts.empty()) {
    // A line holding one space sets the section apart from whatever the caller's list already
    // contains.
    lines.push_back(" ");
    lines.push_back("Not placed");
    lines.push_back("Label,Material type,Quantity,Placed,");
    for (const TPartShortfall& p : shortfall.parts)
      lines.push_back(field(p.label) + field(p.material) + field(IntToStr(p.wanted)) + field(IntToStr(p.placed)));
  }
  if (!shortfall.panels.empty()) {
    lines.push_back(" ");
    lines.push_back("Beyond stock");
    lines.push_back("Label,Material type,Quantity,Used,Shortfall,");
    for (const TPanelOveruse& p : shortfall.panels)
      lines.push_back(field(p.label) + field(p.material) + field(IntToStr(p.stock)) + field(IntToStr(p.used)) +
                      field(IntToStr(p.shortfall())));
  }
}
