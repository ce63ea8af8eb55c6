// The window's modal questions and desktop services in one place: message
// boxes, file dialogs, the colour picker, sounds and opening documents. The
// window asks only through this interface, so the tests answer every box
// and dialog themselves and never block on a modal window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/globals.h"

class QDialog;
class QWidget;

// A file dialog as the window asks for it. `filter` is written as the
// system's filter text, "<label>(*.ext)|*.ext"; `default_ext` is added to a
// name typed without an extension.
struct TFileDialogSpec {
  enum Kind { Open, SaveAs } kind = Open;
  std::string title;
  std::string filter;
  std::string default_ext;
  std::string initial_dir;  // empty: the dialog's own default folder
  std::string file_name;    // the name shown at start
  bool confirm_overwrite = false;  // SaveAs: ask before writing over a file
  bool multiple = false;           // Open: several files may be chosen
};

// How a message box looks: a warning (something went wrong or was refused)
// or information (what was done). Both have a single OK button.
enum class TMessageKind { Warning, Information };

// The answer to "Save changes to ...?".
enum class TSaveAnswer { Save, Discard, Cancel };

class TGuiServices {
 public:
  virtual ~TGuiServices() = default;

  // A message box with a single OK button.
  virtual void ShowMessage(QWidget* parent, const std::string& text, TMessageKind kind) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool Confirm(QWidget* parent, const std::string& text) = 0;
  // A question with Save, Discard and Cancel (Escape cancels).
  virtual TSaveAnswer AskSaveChanges(QWidget* parent, const std::string& text) = 0;
  // A question with an accepting button `accept` and "Cancel" (the default,
  // and Escape); true for `accept`. As Confirm unless the services have buttons of their own.
  virtual bool AskOrCancel(QWidget* parent, const std::string& text, const std::string& accept) {
    (void)accept;
    return Confirm(parent, text);
  }
  // The chosen file, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> ChooseFile(QWidget* parent, const TFileDialogSpec& request) = 0;
  // The chosen files of an Open dialog that takes several (empty when
  // cancelled). The plain services ask for one file.
  virtual std::vector<std::string> ChooseFiles(QWidget* parent, const TFileDialogSpec& request) {
    std::optional<std::string> one = ChooseFile(parent, request);
    return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
  }
  // The chosen colour, or nothing when the picker was cancelled.
  virtual std::optional<TColor> ChooseColor(QWidget* parent, TColor initial) = 0;
  // Plays a WAV file to its end (the wait is bounded).
  virtual void PlaySound(const std::string& path) = 0;
  // Opens a file or a web address with the desktop's default program; false
  // when the desktop has no program for it.
  virtual bool OpenDocument(const std::string& path_or_url) = 0;
  // Shows one of the window's own modal dialogs (about box, splash) and
  // returns its result.
  virtual int ExecDialog(QDialog& dialog) = 0;
};

// The real thing: Qt message boxes and dialogs, Qt Multimedia, the desktop.
class TWidgetServices : public TGuiServices {
 public:
  void ShowMessage(QWidget* parent, const std::string& text, TMessageKind kind) override;
  bool Confirm(QWidget* parent, const std::string& text) override;
  TSaveAnswer AskSaveChanges(QWidget* parent, const std::string& text) override;
  bool AskOrCancel(QWidget* parent, const std::string& text, const std::string& accept) override;
  std::optional<std::string> ChooseFile(QWidget* parent, const TFileDialogSpec& request) override;
  std::vector<std::string> ChooseFiles(QWidget* parent, const TFileDialogSpec& request) override;
  std::optional<TColor> ChooseColor(QWidget* parent, TColor initial) override;
  void PlaySound(const std::string& path) override;
  bool OpenDocument(const std::string& path_or_url) override;
  int ExecDialog(QDialog& dialog) override;
};

// The Qt name filter of a system filter text: "Raw panels database(*.rpd)|*.rpd"
// gives "Raw panels database(*.rpd)"; several "label|pattern" pairs give one
// Qt filter each, separated by ";;".
std::string QtNameFilter(const std::string& filter);

// The playing time of a PCM (or float) WAV file in milliseconds, or -1 when
// the file cannot be read, is not such a file or is cut short.
int WavDurationMs(const std::string& path);
