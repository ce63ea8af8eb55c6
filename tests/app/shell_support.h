// Test support for the shell: a user interface that records every call, a
// temporary folder, small DXF drawings, and a reset of the process-wide settings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/shell.h"
#include "base/globals.h"
#include "support/dxf_text.h"
#include "support/temp_dir.h"
#include "support/test_context.h"
#include "base/user_numtext.h"

inline const char* Name(TShellTab t) {
  switch (t) {
    case TShellTab::RawPanels: return "RawPanels";
    case TShellTab::Profiles: return "Profiles";
    case TShellTab::Layouts: return "Layouts";
    case TShellTab::Reports: return "Reports";
    case TShellTab::Test: return "Test";
    case TShellTab::Setting: return "Setting";
  }
  return "?";
}
inline const char* Name(TShellList l) {
  return l == TShellList::RawPanels ? "RawPanels" : l == TShellList::Profiles ? "Profiles" : "Layouts";
}
inline const char* Name(TShellTable t) { return t == TShellTable::RawPanels ? "RawPanels" : "Profiles"; }
inline const char* Name(TShellField f) {
  switch (f) {
    case TShellField::BladeWidth: return "BladeWidth";
    case TShellField::EdgeMargin: return "EdgeMargin";
    case TShellField::Rotation: return "Rotation";
    case TShellField::DxfFontSize: break;
  }
  return "DxfFontSize";
}

// Records every call as one text; list boxes are kept as lists.
class TRecordingUi : public TShellUi {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, int> selected;
  std::map<std::string, std::string> labels;

  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    calls.push_back("ShowMessage:" + text);
  }
  void ListClear(TShellList l) override {
    lists[Name(l)].clear();
    selected[Name(l)] = -1;
  }
  void ListAdd(TShellList l, const std::string& line) override { lists[Name(l)].push_back(line); }
  void ListSelect(TShellList l, int index) override {
    selected[Name(l)] = index;
    calls.push_back(std::string("ListSelect:") + Name(l) + ":" + std::to_string(index));
  }
  int ListSelected(TShellList l) const override {
    auto it = selected.find(Name(l));
    return it == selected.end() ? -1 : it->second;
  }
  void SetFileLabel(TShellTable t, const std::string& text) override { labels[Name(t)] = text; }
  void ShowTableRow(TShellTable t, int index) override {
    calls.push_back(std::string("ShowTableRow:") + Name(t) + ":" + std::to_string(index));
  }
  void CommitTableEditors() override { calls.push_back("CommitTableEditors"); }
  void ActivateTab(TShellTab t) override { calls.push_back(std::string("ActivateTab:") + Name(t)); }
  void FocusField(TShellField f) override { calls.push_back(std::string("FocusField:") + Name(f)); }
  void ShowLayout(const TH_Layout* layout) override {
    calls.push_back(layout ? "ShowLayout:" + layout->container_profile.Name : "ShowLayout:none");
  }
  void ShowRunButton(bool visible) override { calls.push_back(visible ? "RunButton:shown" : "RunButton:hidden"); }
  void EnableLayoutsTab(bool enabled) override { calls.push_back(enabled ? "LayoutsTab:on" : "LayoutsTab:off"); }
  void EnableLayoutEditing(bool enabled) override {
    calls.push_back(enabled ? "LayoutEditing:on" : "LayoutEditing:off");
  }
  void PlaySound(const std::string& name) override { calls.push_back("PlaySound:" + name); }
  void Progress(const TH_Progress&) override {}
  void ShowStatus(const std::string& text) override { calls.push_back("Status:" + text); }

  // Compares the whole text: "ListSelect:RawPanels:0" matches that call, while
  // "ListSelect:RawPanels" alone does not.
  bool Called(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
  // The last call whose text starts with `prefix`, or "" when none did.
  std::string LastCallStartingWith(const std::string& prefix) const {
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
      if (c->rfind(prefix, 0) == 0) return *c;
    return "";
  }
};

// The texts of the notes of one kind, in order (the warnings by default).
inline std::vector<std::string> NoteTexts(const TShellNotes& notes, TShellNote::Kind kind = TShellNote::Warning) {
  std::vector<std::string> texts;
  for (const TShellNote& note : notes)
    if (note.kind == kind) texts.push_back(note.text);
  return texts;
}

// Start-up and the command line as a caller does them: what they say shown
// through the shell's interface, in order.
inline bool StartUp(TShellState& shell) {
  TShellNotes notes;
  const bool ok = shell.FormCreate(notes);
  ShowNotes(shell.ui, notes);
  return ok;
}
inline bool ReadArgs(TShellState& shell) {
  TShellNotes notes;
  const bool ok = shell.ReadCommandLine(notes);
  ShowNotes(shell.ui, notes);
  return ok;
}

// A table load as its caller ends it: what it says shown through the
// shell's interface; whether it loaded.
inline bool Said(TShellState& shell, const TTableLoad& load) {
  ShowNotes(shell.ui, load.notes);
  return load.ok;
}

// The number form back at its start value.
inline void ResetGlobals() { SetDecimalSeparator('.'); }

// A shell in a temporary start folder with a recording interface.
class ShellTest : public ::testing::Test {
 protected:
  // The runs of these tests take the method alone (a fresh options file searches 10 s).
  void SetUp() override {
    ResetGlobals();
    shell.setting.search_seconds = 0;
  }
  void TearDown() override { ResetGlobals(); }

  TTestContext ctx;
  // Declaration order matters: the shell is built from the two members before it, and is destroyed
  // first, while the interface and folder still exist.
  TTempDir dir;
  TRecordingUi ui;
  TShellState shell{ui, dir.str()};
};
