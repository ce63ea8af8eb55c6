// The Setting tab: the controls of the settings table, visible and hidden,
// each bound to its key. A control's change goes into the shell's control
// model (and its setting) at once; the options file and an opened job fill
// the controls from that model (SettingToControls).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/shell/settings_table.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class TBladeWidthValidator;
class TColorPicker;
class TGuiServices;
class TShellState;
struct TSettingBinding;

class TSettingTab : public QWidget {
  Q_OBJECT
 public:
  TSettingTab(TGuiServices& services, TShellState& shell, QWidget* parent = nullptr);

  // The shell's control model into the widgets.
  void SettingToControls();

  // The widgets (names kept stable: the tests find the controls by them).
  QSlider* TrackBarOptimizeSpeed = nullptr;
  QSpinBox* SpinBoxSearchSeconds = nullptr;
  QSpinBox* SpinBoxThreads = nullptr;
  QCheckBox* CheckBoxNestInClosed = nullptr;
  QCheckBox* CheckBoxStockIsLimit = nullptr;
  QCheckBox* CheckBoxCompactLastSheet = nullptr;
  QComboBox* ComboBoxRotation = nullptr;  // "Rotation": the job's rotation rule
  QLineEdit* ButtonedEditBladeWidth = nullptr;
  QLineEdit* EditEdgeMargin = nullptr;
  QLabel* LabelCuttingGaps = nullptr;  // what the blade width and the edge margin give
  TColorPicker* ColorBoxEdgeProfile = nullptr;
  TColorPicker* ColorBoxEdgeRawPanel = nullptr;
  QLineEdit* LabeledEditDxfFontSize = nullptr;
  QCheckBox* CheckBoxIgnoreBlock = nullptr;
  QComboBox* ComboBoxDxfUnits = nullptr;        // "Units"
  QLineEdit* EditDxfJoinGap = nullptr;          // "Join ends closer than"
  QLineEdit* EditDxfIgnoreLayers = nullptr;     // "Layers never read"
  QCheckBox* CheckBoxKeepLayer = nullptr;
  // Hidden controls that carry their keys of the options file.
  QGroupBox* RadioGroupRawPanels = nullptr;
  QRadioButton* RadioButtonNormal = nullptr;
  QRadioButton* RadioButtonRolling = nullptr;
  QGroupBox* GroupBoxOptimizeMode = nullptr;
  QCheckBox* CheckBoxCostOptimize = nullptr;
  QCheckBox* CheckBoxOrderOptimize = nullptr;
  TColorPicker* ColorBoxFont = nullptr;
  TColorPicker* ColorBoxFillProfile = nullptr;
  TColorPicker* ColorBoxFillRawPanel = nullptr;
  QCheckBox* CheckBoxFillProfile = nullptr;
  QLineEdit* EditFontSizeDisplay = nullptr;
  QLineEdit* EditFontSizePrint = nullptr;

 signals:
  // An edge colour changed: the previews of the table tabs draw in it.
  void EdgeColorChanged(bool b_panels);

 private:
  TGuiServices& services;
  TShellState& shell;
  TBladeWidthValidator* blade_width_validator_ = nullptr;  // owned by the Blade Width field
  TBladeWidthValidator* edge_margin_validator_ = nullptr;  // owned by the Edge margin field
  void Build();
  void ShowCuttingGaps();  // LabelCuttingGaps from the fields as they are
  // Tool tips with units for the controls, the units beside the fields.
  void DescribeSettingControls(QGridLayout* grid);
  void ConnectSettingHandlers();
  // A control's change into the shell; the job is modified when the value is new.
  void ChangeSetting(const std::string& key, const TSettingValue& value);
  std::vector<TSettingBinding> SettingBindings() const;
};
