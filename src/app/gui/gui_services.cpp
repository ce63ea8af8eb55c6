// Message boxes, file dialogs, the colour picker, sounds and documents with Qt.
#include "app/gui/gui_services.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <fstream>

#include "app/gui/qt_color.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::string QtNameFilter(const std::string& filter) {
  // Pairs "label|pattern|label|pattern..."; the label already names the pattern.
  std::string result;
  size_t pos = 0;
  bool label = true;
  while (pos <= filter.size()) {
    size_t bar = filter.find('|', pos);
    if (bar == std::string::npos) bar = filter.size();
    if (label) {
      if (!result.empty()) result += ";;";
      result += filter.substr(pos, bar - pos);
    }
    label = !label;
    pos = bar + 1;
  }
  return result;
}

int WavDurationMs(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return -1;
  const std::streamoff file_size = file.tellg();
  file.seekg(0);
  unsigned char head[12];
  if (!file.read(reinterpret_cast<char*>(head), 12)) return -1;
  if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
    return -1;
  std::uint32_t byte_rate = 0;
  // Walks the chunks up to "data"; "fmt " must come first and name a PCM
  // (or float) format, and the file must hold the whole data chunk.
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char chunk[8];
    if (!file.read(reinterpret_cast<char*>(chunk), 8)) return -1;
    const std::string id(reinterpret_cast<char*>(chunk), 4);
    const std::uint32_t size = Le32(chunk + 4);
    if (id == "fmt ") {
      unsigned char fmt[16];
      if (size < 16 || !file.read(reinterpret_cast<char*>(fmt), 16)) return -1;
      const unsigned format = fmt[0] | fmt[1] << 8;
      const unsigned channels = fmt[2] | fmt[3] << 8;
      const unsigned bits = fmt[14] | fmt[15] << 8;
      if ((format != 1 && format != 3 && format != 0xFFFE) || channels == 0 || bits == 0 || bits % 8 != 0)
        return -1;
      byte_rate = Le32(fmt + 8);
      file.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
    } else if (id == "data") {
      if (byte_rate == 0) return -1;
      if (static_cast<std::streamoff>(file.tellg()) + static_cast<std::streamoff>(size) > file_size) return -1;
      return static_cast<int>(static_cast<std::uint64_t>(size) * 1000 / byte_rate);
    } else {
      file.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
  }
  return -1;
}

void TWidgetServices::ShowMessage(QWidget* parent, const std::string& text, TMessageKind kind) {
  // The model's texts break lines with CR LF.
  QString shown = Q(text).replace("\r\n", "\n").trimmed();
  QMessageBox box(kind == TMessageKind::Information ? QMessageBox::Information : QMessageBox::Warning,
                  QCoreApplication::applicationName(), shown, QMessageBox::Ok, parent);
  box.exec();
}

bool TWidgetServices::Confirm(QWidget* parent, const std::string& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), Q(text),
                  QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}

bool TWidgetServices::AskOrCancel(QWidget* parent, const std::string& text, const std::string& accept) {
  QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), Q(text).replace("\r\n", "\n").trimmed(),
                  QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(Q(accept), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == yes;
}

TSaveAnswer TWidgetServices::AskSaveChanges(QWidget* parent, const std::string& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), Q(text),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
  }
}

namespace {

// The dialog of a request; `several` lets an Open dialog take several files.
void SetUpFileDialog(QFileDialog& dialog, const TFileDialogSpec& request, bool several) {
  dialog.setWindowTitle(Q(request.title));
  dialog.setDirectory(Q(request.initial_dir));
  dialog.setNameFilters(Q(QtNameFilter(request.filter)).split(";;"));
  dialog.setDefaultSuffix(Q(request.default_ext));
  if (request.kind == TFileDialogSpec::SaveAs) {
    // Accepts a new name; writes over an existing file without asking
    // unless the request wants the question.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
  } else if (several) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    // A name that does not exist yet is accepted: it opens as an empty table.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  if (!request.file_name.empty()) dialog.selectFile(Q(request.file_name));
}

}  // namespace

std::optional<std::string> TWidgetServices::ChooseFile(QWidget* parent, const TFileDialogSpec& request) {
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog, request, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::vector<std::string> TWidgetServices::ChooseFiles(QWidget* parent, const TFileDialogSpec& request) {
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog, request, true);
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.push_back(file.toStdString());
  return chosen;
}

std::optional<TColor> TWidgetServices::ChooseColor(QWidget* parent, TColor initial) {
  const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

void TWidgetServices::PlaySound(const std::string& path) {
  // Only a complete PCM WAV file reaches the sound facility: Qt's sample
  // loader waits forever on a file it cannot decode, and the next sound
  // would then hang in its turn.
  const int duration = WavDurationMs(path);
  if (duration < 0) return;
  // Waits for the sound to load and then to end, each wait bounded, with
  // user input held back so that nothing is clicked while it plays.
  QSoundEffect effect;
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
    if (effect.status() != QSoundEffect::Loading) loop.quit();
  });
  effect.setSource(QUrl::fromLocalFile(Q(path)));
  if (effect.status() == QSoundEffect::Loading || effect.status() == QSoundEffect::Null) {
    guard.start(2000);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (effect.status() != QSoundEffect::Ready) return;

  QObject::disconnect(&effect, &QSoundEffect::statusChanged, nullptr, nullptr);
  QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
    if (!effect.isPlaying()) loop.quit();
  });
  QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
    if (effect.status() == QSoundEffect::Error) loop.quit();
  });
  effect.play();
  guard.start(std::clamp(duration, 0, 10000) + 1000);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  effect.stop();
}

int TWidgetServices::ExecDialog(QDialog& dialog) { return dialog.exec(); }

bool TWidgetServices::OpenDocument(const std::string& path_or_url) {
  const QString text = Q(path_or_url);
  const QUrl url = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text);
  return QDesktopServices::openUrl(url);
}
