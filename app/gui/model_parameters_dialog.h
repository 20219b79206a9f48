#pragma once
// "Model Parameters": the boxes of the main window's hidden frames that a
// case carries (the model type with its isotherms, the adjustable
// parameters and the performance factor), shown with their captions and
// edited as the user would edit them in the window. The "Adheat" factor
// boxes, which no calculation reads, are left out.
#include <QDialog>
#include <vector>

#include "toolkit/controls.h"

class QAbstractButton;
class QGridLayout;
class QLineEdit;

namespace zelbar::gui {

class Session;

class ModelParametersDialog : public QDialog {
 public:
  explicit ModelParametersDialog(Session& session, QWidget* parent = nullptr);

  // Shows the dialog over the main window until the user closes it.
  static void edit(Session& session);

  // Enters the changed values into the window, their handlers running, and
  // marks the results as needing a calculation. A text that is not a number
  // is named and the dialog stays open.
  void accept() override;

 private:
  struct TextRow {
    ui::TextBox* box;
    QString caption;
    QLineEdit* edit;
  };
  struct ChoiceRow {
    ui::Control* control;  // a check box or an option button
    QAbstractButton* button;
  };
  void addFrame(ui::Frame& frame, QGridLayout& grid, QWidget* owner);
  QString captionOf(const ui::TextBox& box) const;
  bool choiceOn(const ChoiceRow& row) const;

  Session& session_;
  std::vector<TextRow> texts_;
  std::vector<ChoiceRow> choices_;
};

}  // namespace zelbar::gui
