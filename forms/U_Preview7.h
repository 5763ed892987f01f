#pragma once
// TCF_Preview7: the print preview. A maximised modal window that shows a
// report page by page in the engine's page viewer, with a tool bar (close,
// print, the paging group with the page-number field, the zoom list), a
// status line and a popup menu whose shortcuts work wherever the focus is:
// Ctrl+P prints, Ctrl+G goes to the page field, Ctrl+Z to the zoom list,
// Esc closes.
//
// The report's pages are generated the first time in each showing that the
// page-number field takes the focus; the field is the window's first
// focusable control, so that happens as the window opens. A generation that
// fails (its error shown) is tried again the next time the field is entered.
// The field's keys also page and scroll the viewer (Page Up/Down, Home/End,
// arrows).
//
// Beyond that, Ctrl+F opens a find bar that searches the report's text
// across its pages (see forms/FindBar.h; Esc there closes the bar); the
// pages still missing are generated a few at a time while the window waits
// for the user (not while a dialog or message box stands over it), so that
// the status line soon says which page of how many is shown; and a zoom
// chosen with Ctrl+wheel shows in the zoom list when it is one of its
// percentages (else the list shows none).
//
// A window that opens the preview may give it a writer of the report's rows
// (setRowsWriter); the popup menu then offers "Exportar planilha
// (CSV/XLSX)...", which asks for the file through the user-interaction seam
// and has the rows written as CSV or XLSX. Without a writer the entry is
// hidden.
//
// Likewise a window may give it a way to group its report by product
// (setProductGrouping); the popup menu then offers the check entry "Agrupar
// por produto", which regroups the report and generates its pages again in
// the same window: the page field, the status line, the page count, find
// and printing all go by the new pages. Without it the entry is hidden.
#include <QDialog>
#include <functional>

#include "forms/StatusLabel.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QTimer;
class TNumEdit;

namespace forms {
class FindBar;
class SpeedButton;
}  // namespace forms
namespace report {
class PageViewer;
class Report;
}  // namespace report

// The kind of file the report's rows are written to.
enum class RowsFileKind { Csv, Xlsx };

struct RowsFileChoice {
  QString path;
  RowsFileKind kind;
};

// The file for a save-file answer: the extension (.csv or .xlsx, in any
// case) decides the kind; a name without either takes the chosen filter's
// kind (XLSX unless the filter names *.csv) and its extension.
RowsFileChoice rowsFileFor(const QString& chosenPath, const QString& chosenFilter);

class TCF_Preview7 : public QDialog {
  Q_OBJECT
 public:
  // Writes the report's rows to a file of the kind given; errors throw.
  using RowsWriter = std::function<void(const QString& path, RowsFileKind kind)>;
  // Groups the report by product (true) or as it comes (false); errors throw.
  using ProductGrouping = std::function<void(bool byProduct)>;

  explicit TCF_Preview7(QWidget* parent = nullptr);
  ~TCF_Preview7() override;

  report::PageViewer* ppViewer1;
  QWidget* Panel1;
  QLabel* Label1;
  forms::StatusLabel* L_Status;  // as wide as the status line; a longer text is cut in the middle
  QWidget* ToolBar1;
  forms::SpeedButton* B_Imprime;
  QWidget* ToolButton7;
  forms::SpeedButton* B_Sair;
  QWidget* Panel4;
  QFrame* Panel2;
  forms::SpeedButton* SpeedButton3;
  forms::SpeedButton* SpeedButton4;
  forms::SpeedButton* SpeedButton5;
  forms::SpeedButton* SpeedButton6;
  TNumEdit* NumEdit1;
  QLabel* Label2;
  QFrame* Panel3;
  QLabel* Label3;
  QMenu* PopupMenu1;
  QAction* Imprime1;
  QAction* Exportarplanilha1;  // shown only with a rows writer
  QAction* Agruparporproduto1;  // a check entry, shown only with a product grouping
  QAction* N1;
  QAction* Irparapgina1;
  QAction* Zoom1;
  QAction* N3;
  QAction* Sair1;
  QComboBox* AdrockComboBox1;
  // Ctrl+F: opens the find bar.
  QAction* findAction;
  forms::FindBar* findBar;

  // Gives the report to the viewer, shows the window modally (through the
  // user-interaction seam) and returns when it closes. The caller releases
  // the window.
  void Execute(report::Report& Report);
  // Gives the window a writer of the report's rows (empty: none), which
  // shows the menu entry that exports them.
  void setRowsWriter(RowsWriter writer);
  // Gives the window the way to group the report by product (empty: none),
  // which shows the entry that does it, checked when `on` (the report's
  // grouping now).
  void setProductGrouping(ProductGrouping grouping, bool on);
  // True once the pages have been generated in this showing.
  bool executed() const { return Executed; }

  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void SpeedButton3Click(QObject* Sender);
  void SpeedButton4Click(QObject* Sender);
  void SpeedButton5Click(QObject* Sender);
  void SpeedButton6Click(QObject* Sender);
  void NumEdit1Exit(QObject* Sender);
  void ppViewer1StatusChange(QObject* Sender);
  void ppViewer1PageChange(QObject* Sender);
  void NumEdit1Enter(QObject* Sender);
  void FormShow(QObject* Sender);
  void AdrockComboBox1Change(QObject* Sender);
  void B_ImprimeClick(QObject* Sender);
  void B_SairClick(QObject* Sender);
  void Imprime1Click(QObject* Sender);
  // Asks for the file, then writes the rows there; the status line says
  // where they went. Cancelling the question writes nothing.
  void Exportarplanilha1Click(QObject* Sender);
  // Groups the report as the entry's check now says and generates the
  // pages again, showing the first.
  void Agruparporproduto1Click(QObject* Sender);
  void Irparapgina1Click(QObject* Sender);
  void Zoom1Click(QObject* Sender);
  void Sair1Click(QObject* Sender);
  // Key: a Qt::Key code; Shift: the modifiers held.
  void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildToolBar();
  void buildMenu();
  void fitPageField();
  void showStatus();
  // Generates the pages anew, showing the first; the rest are counted once
  // it is on the screen.
  void generatePages();
  void writeStatus(const QString& text);
  // Generates missing pages for a short while; stops once all are known,
  // and waits while a modal window other than this one is shown.
  void countPages();
  bool coveredByAnotherWindow() const;
  void zoomChangedByWheel();

  bool Executed = false;
  RowsWriter rowsWriter_;
  ProductGrouping productGrouping_;
  QTimer* pageCounter_;
  QTimer* countingStart_;  // starts pageCounter_ once the first page is on the screen
};

// The preview window being shown, set by whoever creates it.
extern TCF_Preview7* CF_Preview7;
