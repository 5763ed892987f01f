#pragma once
// TCF_Print_Form7: the base of the module's report windows. To the base
// window it adds the tool bar buttons Visualiza, Imprime and Sair, a printer
// dialog (made when first shown, so that opening a window asks the print
// system nothing), a popup menu with the same commands and a way to show a report in
// the preview window.
//
// Handlers are virtual: a derived window that overrides B_VisualizaClick or
// B_ImprimeClick takes the buttons' binding. A derived window may also
// rebind a button in its constructor (say B_Imprime->OnClick to its own
// B_VisualizaClick, telling the buttons apart by Sender). FormCreate, run by
// DoCreate() once the derived window is built, then takes over the handlers
// bound to B_Visualiza and B_Imprime and puts a guard in front of each: it
// takes the focus off the control being edited (so its exit handling runs
// first) and silently refuses a click while a guarded handler still runs.
#include <QStringList>

#include "forms/C_Global_Form7.h"

class QAction;
class QMenu;

namespace forms {
class SpeedButton;
}
namespace report {
class PrintDialog;
class Report;
}  // namespace report

class TCF_Print_Form7 : public TCF_Global_Form7 {
  Q_OBJECT
 public:
  explicit TCF_Print_Form7(QWidget* parent = nullptr);
  ~TCF_Print_Form7() override;

  // Made when B_ConfiguraClick first shows it (it lists the printers).
  report::PrintDialog* PrintDialog1 = nullptr;
  forms::SpeedButton* B_Imprime;
  forms::SpeedButton* B_Visualiza;
  forms::SpeedButton* B_Sair;
  QWidget* Template_Separator2;
  QMenu* Print_PopupMenu;
  QAction* Imprime1;
  QAction* N2;
  QAction* Sair1;
  QAction* Visualiza1;

  // OnCreate: installs the guards. A derived FormCreate calls this one.
  virtual void FormCreate(QObject* Sender);
  // Placeholders bound to B_Visualiza and B_Imprime: they do nothing.
  virtual void B_VisualizaClick(QObject* Sender);
  virtual void B_ImprimeClick(QObject* Sender);
  // Closes the window.
  virtual void B_SairClick(QObject* Sender);
  // Click B_Visualiza, B_Imprime and B_Sair, so the handler reached sees the
  // button as Sender.
  virtual void Visualiza1Click(QObject* Sender);
  virtual void Imprime1Click(QObject* Sender);
  virtual void Sair1Click(QObject* Sender);
  // Shows PrintDialog1; the choice is not used here.
  virtual void B_ConfiguraClick(QObject* Sender);
  // Closes the window.
  virtual void ToolButton6Click(QObject* Sender);
  // Shows `Report` in a new preview window (held in CF_Preview7 while it is
  // shown), modally, and releases the window when it closes.
  virtual void Preview(QObject* Sender, report::Report& Report);

 private:
  void VisualizaProtegido(QObject* Sender);
  void ImprimeProtegido(QObject* Sender);
  void runProtected(const controls::NotifyEvent& handler, QObject* Sender);

  bool BotaoClicado = false;
  controls::NotifyEvent EventoVisualizaFilho;
  controls::NotifyEvent EventoImprimeFilho;
};
