#pragma once
// TCF_Global_Form7: the common ancestor of the module's tool bar windows.
// A fixed-size window centred on the screen with the white tool bar strip
// at its top (derived windows add their buttons to ToolBar1 and put their
// controls below the strip), the Enter key walking through its fields, and
// two methods that set how a data set's fields take part in the statements
// a provider generates when it saves.
//
// The window sees every key before the focused control does and passes the
// character it types to FormKeyPress (Sender: the window), which may swallow
// it by setting it to 0. Escape does not close the window.
//
// Windows are made in two steps, as loading a form is: the constructor
// builds the layout and binds the handlers, then DoCreate() runs OnCreate.
// createForm<T>(...) does both.
#include <QDialog>
#include <QStringList>
#include <utility>

#include "controls/EditControl.h"
#include "data_access/DataSet.h"

class QMenu;

namespace forms {
class ToolBar;
class ToolBarStrip;
}  // namespace forms

class TCF_Global_Form7 : public QDialog {
  Q_OBJECT
 public:
  explicit TCF_Global_Form7(QWidget* parent = nullptr);
  ~TCF_Global_Form7() override;

  // The white tool bar strip and its parts.
  forms::ToolBarStrip* Panel_ToolBar;
  QWidget* Panel_TopToolBar;
  forms::ToolBar* ToolBar1;
  QWidget* Bevel_Panel;
  QWidget* Panel_Separator_1;
  QWidget* Template_Separator1;

  // Enter (character 13) moves to the next control in tab order and is
  // swallowed; in a data grid it moves the grid's selected column one to the
  // right, wrapping to the first, and the grid receives the Enter as well.
  // Every other character is left alone.
  virtual void FormKeyPress(QObject* Sender, QChar& Key);

  // The field named by the one name of `Keys` (exact case) gets exactly
  // InUpdate, InWhere and InKey; every other field loses InWhere. With
  // several names each field meets every name in turn, so only a field
  // named by the last name keeps InWhere.
  void SetFlagKey(data::DataSet& DataSet, const QStringList& Keys);
  // Each named field (the data set's by-name lookup) gets exactly `Flags` and
  // becomes not required. A missing name fails with the data set's error;
  // the fields before it keep their new flags.
  void SetFlagField(data::DataSet& DataSet, const QStringList& Field, data::ProviderFlags Flags);

  // The creation handler, run once by DoCreate().
  controls::NotifyEvent OnCreate;
  void DoCreate();

  // The control with the focus in this window, or nullptr. Setting nullptr
  // takes the focus away from it, which runs its exit handling.
  QWidget* ActiveControl() const;
  void SetActiveControl(QWidget* control);

  // The window's popup menu (see forms/PopupMenu.h).
  QMenu* PopupMenu() const;
  void SetPopupMenu(QMenu* menu);

  // Sets the size of the client area (the window cannot be resized).
  void setClientSize(int width, int height);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Makes a window and runs its creation handler.
template <class Form, class... Args>
Form* createForm(Args&&... args) {
  auto* form = new Form(std::forward<Args>(args)...);
  form->DoCreate();
  return form;
}
