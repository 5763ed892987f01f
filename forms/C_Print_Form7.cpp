/*
 * Builds the report window's tool bar and popup menu, and sends the commands of both through the
 * buttons: a menu entry clicks its button, so whatever OnClick holds at that moment runs. The
 * constructor binds plain handlers; FormCreate later moves the two report handlers into member
 * fields and leaves guarded wrappers in their place. Both wrappers share BotaoClicado, so a
 * preview that is still running also refuses a print, and the other way round.
 */
#include "forms/C_Print_Form7.h"

#include <QApplication>
#include <QMenu>
#include <memory>

#include "forms/PopupMenu.h"
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "forms/U_Preview7.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"
#include "report_engine/PrintDialog.h"

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent) : TCF_Global_Form7(parent) {
  setObjectName("CF_Print_Form7");
  setWindowTitle("Relatorio");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setClientSize(481, 199);

  Template_Separator1->setToolTip(QString());
  B_Visualiza = ToolBar1->addButton("B_Visualiza", "&Visualiza", QString::fromUtf8("Exibir o relatório em vídeo"), 65);
  B_Imprime = ToolBar1->addButton("B_Imprime", "&Imprime", QString::fromUtf8("Imprimir o relatório"), 65);
  Template_Separator2 = ToolBar1->addSeparator("Template_Separator2", 8, true);
  B_Sair = ToolBar1->addButton("B_Sair", "&Sair", "Fechar a janela", 65);

  // The lambdas call virtual methods at click time, when the object is complete, so an override in
  // a derived window is reached although the binding is made in this base constructor.
  B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };

  Print_PopupMenu = new QMenu(this);
  Print_PopupMenu->setObjectName("Print_PopupMenu");
  Visualiza1 = forms::addMenuEntry(*Print_PopupMenu, "Visualiza1", "&Visualiza", QKeySequence("Ctrl+I"),
                                   [this](QObject* s) { Visualiza1Click(s); });
  Imprime1 = forms::addMenuEntry(*Print_PopupMenu, "Imprime1", "&Imprime", QKeySequence("Ctrl+P"),
                                 [this](QObject* s) { Imprime1Click(s); });
  N2 = forms::addMenuSeparator(*Print_PopupMenu, "N2");
  Sair1 = forms::addMenuEntry(*Print_PopupMenu, "Sair1", "&Sair", QKeySequence("Ctrl+F4"),
                              [this](QObject* s) { Sair1Click(s); });

  OnCreate = [this](QObject* s) { FormCreate(s); };
}

TCF_Print_Form7::~TCF_Print_Form7() = default;

void TCF_Print_Form7::FormCreate(QObject*) {
  QApplication::processEvents();
  // Each handler is saved before its button is rebound. This must run once only: a second run
  // would save the wrappers as the handlers, and a click would then meet its own busy flag and be
  // refused. A handler bound to a button after this point replaces the guard.
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](QObject* s) { VisualizaProtegido(s); };
  B_Imprime->OnClick = [this](QObject* s) { ImprimeProtegido(s); };
  BotaoClicado = false;
}

void TCF_Print_Form7::runProtected(const controls::NotifyEvent& handler, QObject* Sender) {
  // Ends the editing of the field first: its exit handling runs now.
  SetActiveControl(nullptr);
  // Tested outside the try block, so a refused click leaves the flag set for the handler that is
  // still running.
  if (BotaoClicado) platform::abortSilently();
  BotaoClicado = true;
  try {
    if (handler) handler(Sender);
  } catch (...) {
    // Without this reset, one failed report would leave both buttons refusing clicks for the rest
    // of the window's life.
    BotaoClicado = false;
    throw;
  }
  BotaoClicado = false;
}

void TCF_Print_Form7::VisualizaProtegido(QObject* Sender) { runProtected(EventoVisualizaFilho, Sender); }

void TCF_Print_Form7::ImprimeProtegido(QObject* Sender) { runProtected(EventoImprimeFilho, Sender); }

void TCF_Print_Form7::B_VisualizaClick(QObject*) {}

void TCF_Print_Form7::B_ImprimeClick(QObject*) {}

void TCF_Print_Form7::B_SairClick(QObject*) { close(); }

void TCF_Print_Form7::Visualiza1Click(QObject*) { B_Visualiza->Click(); }

void TCF_Print_Form7::Imprime1Click(QObject*) { B_Imprime->Click(); }

void TCF_Print_Form7::Sair1Click(QObject*) { B_Sair->Click(); }

void TCF_Print_Form7::B_ConfiguraClick(QObject*) {
  // Made on first use: the dialog asks the print system for its printers,
  // which a slow print server would otherwise make every window wait for.
  if (!PrintDialog1) {
    PrintDialog1 = new report::PrintDialog(report::PrintDialogSettings{}, this);
    PrintDialog1->setObjectName("PrintDialog1");
  }
  platform::ui().showModal(*PrintDialog1);
}

void TCF_Print_Form7::ToolButton6Click(QObject*) { close(); }

void TCF_Print_Form7::Preview(QObject*, report::Report& Report) {
  // `forget` is declared after `preview` and so destroyed before it: CF_Preview7 is already null
  // when the window is deleted, also when Execute throws.
  std::unique_ptr<TCF_Preview7> preview(new TCF_Preview7(nullptr));
  CF_Preview7 = preview.get();
  struct Forget {
    ~Forget() { CF_Preview7 = nullptr; }
  } forget;
  preview->Execute(Report);
}
