/*
 * Builds a fixed-size dialog with a tool bar strip and turns Enter into a move to the next control
 * or grid column. An application-wide event filter, in place from constructor to destructor,
 * offers single typed characters to FormKeyPress before the focused control gets them. The key
 * travels by reference, and a handler that clears it swallows the keystroke.
 */
#include "forms/C_Global_Form7.h"

#include <QApplication>
#include <QKeyEvent>

#include "forms/DataGrid.h"
#include "forms/PopupMenu.h"
#include "forms/ToolBarStrip.h"
#include "forms/WindowLook.h"

namespace {

// The data grid that holds `w` (an in-place editor sits inside its grid), or
// nullptr.
forms::DataGrid* gridOf(QWidget* w) {
  // The window itself is still tested, but the walk ends there, so a grid in a parent window is
  // not found. A null widget gives nullptr.
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (auto* grid = qobject_cast<forms::DataGrid*>(w)) return grid;
  return nullptr;
}

}  // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent) : QDialog(parent) {
  setObjectName("CF_Global_Form7");
  setWindowTitle(QString::fromUtf8("<Inserir um Título>"));
  setFont(forms::windowFont());
  QPalette p = palette();
  p.setColor(QPalette::Window, forms::clBtnFace());
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  setSizeGripEnabled(false);
  setClientSize(615, 335);

  Panel_ToolBar = new forms::ToolBarStrip(this);
  Panel_ToolBar->setObjectName("Panel_ToolBar");
  Panel_TopToolBar = Panel_ToolBar->topMargin();
  Panel_TopToolBar->setObjectName("Panel_TopToolBar");
  ToolBar1 = Panel_ToolBar->toolBar();
  ToolBar1->setObjectName("ToolBar1");
  Bevel_Panel = Panel_ToolBar->bevel();
  Bevel_Panel->setObjectName("Bevel_Panel");
  Template_Separator1 = ToolBar1->addSeparator("Template_Separator1", 4, false);
  Panel_Separator_1 = new QWidget;
  Panel_Separator_1->setObjectName("Panel_Separator_1");
  Panel_Separator_1->setFixedSize(1, 26);
  ToolBar1->addItem(Panel_Separator_1);

  // The window sees each key before the focused control does.
  qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() { qApp->removeEventFilter(this); }

void TCF_Global_Form7::setClientSize(int width, int height) { setFixedSize(width, height); }

void TCF_Global_Form7::DoCreate() {
  // The constructor does not call this, so a handler can be assigned between construction and this
  // call; without one nothing happens.
  if (OnCreate) OnCreate(this);
}

// The focus widget of this window, kept even while another window is active, unlike
// QApplication::focusWidget() in eventFilter.
QWidget* TCF_Global_Form7::ActiveControl() const { return focusWidget(); }

void TCF_Global_Form7::SetActiveControl(QWidget* control) {
  if (control) {
    control->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (QWidget* current = focusWidget()) current->clearFocus();
}

QMenu* TCF_Global_Form7::PopupMenu() const { return forms::attachedPopupMenu(*this); }

void TCF_Global_Form7::SetPopupMenu(QMenu* menu) { forms::attachPopupMenu(*this, menu); }

void TCF_Global_Form7::FormKeyPress(QObject*, QChar& Key) {
  if (Key != QChar(controls::keychar::CarriageReturn)) return;
  if (forms::DataGrid* grid = gridOf(focusWidget())) {
    const int selected = grid->SelectedIndex();
    // Wraps after the last column: with 5 fields, 3 goes to 4 and 4 to 0. Key stays set, so the
    // grid still receives the Enter.
    grid->SetSelectedIndex(selected < grid->FieldCount() - 1 ? selected + 1 : 0);
    return;
  }
  // Clearing the key makes eventFilter stop the event, so the control being left does not act on
  // Enter too.
  Key = QChar();
  focusNextPrevChild(true);
}

void TCF_Global_Form7::SetFlagKey(data::DataSet& DataSet, const QStringList& Keys) {
  for (int i = 0; i < DataSet.fieldCount(); ++i) {
    data::Field& f = DataSet.field(i);
    for (const QString& name : Keys) {
      if (f.fieldName() == name)
        f.setProviderFlags({data::ProviderFlag::InUpdate, data::ProviderFlag::InWhere, data::ProviderFlag::InKey});
      else
        f.setProviderFlags(f.providerFlags() & ~data::ProviderFlags(data::ProviderFlag::InWhere));
    }
  }
}

void TCF_Global_Form7::SetFlagField(data::DataSet& DataSet, const QStringList& Field, data::ProviderFlags Flags) {
  for (const QString& name : Field) {
    data::Field& f = DataSet.fieldByName(name);
    // Replaces the field's whole flag set rather than adding to it; fields not named keep theirs.
    f.setProviderFlags(Flags);
    f.setRequired(false);
  }
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  // Once per key: when it reaches the control with the focus (or the window
  // itself when no control has it), not again as it travels up.
  auto* target = static_cast<QWidget*>(watched);
  QWidget* focus = QApplication::focusWidget();
  // isAncestorOf holds only within one window, so keys typed in another dialog opened from this
  // one are left alone.
  if (target != (focus ? focus : this) || (target != this && !isAncestorOf(target))) return false;
  const QString typed = controls::typedCharacters(*static_cast<QKeyEvent*>(event));
  if (typed.size() != 1) return false;
  QChar key = typed[0];
  FormKeyPress(this, key);
  // Only a cleared key counts: replacing it with another character does not alter the event, which
  // goes on as typed.
  if (!key.isNull()) return false;
  event->accept();
  return true;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event) {
  // Escape is no cancel key here; a dialog's Enter default button neither.
  if (event->key() == Qt::Key_Escape) {
    // QDialog would reject and close the dialog on Escape, so the key must not reach the base
    // class.
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}
