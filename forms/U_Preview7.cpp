/*
 * Shows a report page by page in a modal window and generates its pages in two stages. Entering
 * the page field generates the first page through generatePages, which then starts a short
 * one-shot timer; that one starts a repeating timer, whose ticks run countPages to generate the
 * rest in small slices. The viewer's signals carry page, status and zoom changes back to the page
 * field, the status line and the zoom list. The Executed flag keeps a later entry into the field
 * from generating again in the same showing, and hiding the window stops both timers.
 */
#include "forms/U_Preview7.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "controls/NumEdit.h"
#include "forms/FindBar.h"
#include "forms/Glyphs.h"
#include "forms/PopupMenu.h"
#include "forms/SpeedButton.h"
#include "forms/WindowLook.h"
#include "platform_ui/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform_ui/UiServices.h"
#include "report_engine/PageViewer.h"

TCF_Preview7* CF_Preview7 = nullptr;

namespace {

// How often the page count looks whether the window is uncovered again.
constexpr int kCoveredPollMs = 200;

// The layout's width of the page field; the paging group's and the zoom
// group's places follow from it.
constexpr int kPageFieldWidth = 34;

// The preview's tool bar: a face-coloured bar with an edge along its bottom.
class EdgeBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(forms::clBtnShadow());
    // The bar is 55 pixels high, so the lines fall on rows 53 and 54, below the buttons, which end
    // at row 49.
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
    p.setPen(forms::clBtnHighlight());
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
};

QFrame* loweredPanel(QWidget* parent, const QString& name, QRect geometry) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setGeometry(geometry);
  return panel;
}

QLabel* navyLabel(QWidget* parent, const QString& name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(forms::windowFont());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, forms::clNavy());
  label->setPalette(p);
  // No layout manages the label, so it takes its size here, after the font is set; measured
  // earlier, it would have the size for another font.
  label->adjustSize();
  label->move(at);
  return label;
}

forms::SpeedButton* pagingButton(QWidget* parent, const QString& name, const QString& hint, forms::PagingGlyph glyph,
                                 QPoint at) {
  auto* button = new forms::SpeedButton(parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setGlyph(forms::pagingGlyph(glyph), 1);
  button->setGeometry(at.x(), at.y(), 25, 25);
  return button;
}

// The page a page-number value stands for: its decimal text read as a whole
// number; anything else is a conversion error.
int pageNumberOf(double value) {
  // 12 gives the text 12 and passes. 2.5 fails as a fraction, and 3000000000 fails because it is
  // beyond the range of int.
  QString text = QString::number(value, 'g', 15);
  // With a comma as the decimal separator, the error names 2.5 as '2,5'; the text is no whole
  // number either way.
  text.replace('.', platform::formatSettings().decimalSeparator);
  bool ok = false;
  const int page = text.toInt(&ok);
  if (!ok) throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return page;
}

}  // namespace

// A typed extension wins over the filter: a.CSV under the XLSX filter keeps its name and is
// written as CSV. The path must not be empty; the export handler returns before this call when the
// answer is empty.
RowsFileChoice rowsFileFor(const QString& chosenPath, const QString& chosenFilter) {
  if (chosenPath.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return {chosenPath, RowsFileKind::Csv};
  if (chosenPath.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return {chosenPath, RowsFileKind::Xlsx};
  // Another extension counts as part of the name, so list.txt becomes list.txt.csv under the CSV
  // filter and list.txt.xlsx under any other, an empty one included.
  if (chosenFilter.contains(QLatin1String("*.csv"), Qt::CaseInsensitive))
    return {chosenPath + QLatin1String(".csv"), RowsFileKind::Csv};
  return {chosenPath + QLatin1String(".xlsx"), RowsFileKind::Xlsx};
}

TCF_Preview7::TCF_Preview7(QWidget* parent) : QDialog(parent), findBar(nullptr) {
  setObjectName("CF_Preview7");
  setWindowTitle(QString::fromUtf8("Visualização"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setFont(forms::windowFont());
  QPalette p = palette();
  p.setColor(QPalette::Window, forms::clBtnFace());
  setPalette(p);
  // The size the window returns to when the user restores it, since Execute opens it maximised.
  resize(941, 658);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  buildToolBar();
  layout->addWidget(ToolBar1);

  ppViewer1 = new report::PageViewer(this);
  ppViewer1->setObjectName("ppViewer1");
  // Without a focus policy a click on the page does not take the keys away from the page field,
  // whose key handler does the scrolling and paging.
  ppViewer1->setFocusPolicy(Qt::NoFocus);
  ppViewer1->setBackgroundColor(forms::clBtnShadow());
  ppViewer1->setPageColor(forms::clWindow());
  ppViewer1->setDeadSpace(30);
  ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::PageWidth);
  // The stretch of 1 gives the viewer the height that the tool bar, the find bar and the status
  // line leave over.
  layout->addWidget(ppViewer1, 1);

  // The find bar is given the viewer by reference, so the viewer has to exist by now. Its messages
  // reach the status line through the callback.
  findBar = new forms::FindBar(*ppViewer1, [this](const QString& text) { writeStatus(text); }, this);
  layout->addWidget(findBar);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(15);
  Label1 = new QLabel(Panel1);
  Label1->setObjectName("Label1");
  Label1->hide();
  // The status text from 11 pixels in to the window's right edge.
  L_Status = new forms::StatusLabel("...", Panel1);
  L_Status->setObjectName("L_Status");
  L_Status->setFont(forms::windowFont(11, true));
  auto* statusRow = new QHBoxLayout(Panel1);
  statusRow->setContentsMargins(11, 2, 0, 0);
  statusRow->addWidget(L_Status);
  layout->addWidget(Panel1);

  buildMenu();
  findAction = new QAction("Localizar", this);
  findAction->setObjectName("findAction");
  findAction->setShortcut(QKeySequence::Find);
  // A shortcut works only when its action belongs to a widget, so the action is added to the
  // window itself.
  addAction(findAction);
  connect(findAction, &QAction::triggered, findBar, &forms::FindBar::open);

  pageCounter_ = new QTimer(this);
  // With an interval of 0 the timer ticks whenever the event loop has handled what was waiting, so
  // user input goes ahead of the page counting.
  pageCounter_->setInterval(0);
  // An exception must not escape from a slot into Qt's event loop, so the tick's work goes through
  // platform::runGuarded.
  connect(pageCounter_, &QTimer::timeout, this, [this] { platform::runGuarded([this] { countPages(); }); });
  // A timer of the window's own rather than a free single shot: a pending
  // single shot outlives the window, and its code would be gone once the
  // host has unloaded the module.
  countingStart_ = new QTimer(this);
  countingStart_->setSingleShot(true);
  countingStart_->setInterval(50);
  connect(countingStart_, &QTimer::timeout, this, [this] {
    // hideEvent stops this timer as well; the check also covers pages generated while the window
    // is not shown, where counting must not begin.
    if (isVisible()) pageCounter_->start();
  });

  connect(ppViewer1, &report::PageViewer::zoomChanged, this, &TCF_Preview7::zoomChangedByWheel);
  connect(ppViewer1, &report::PageViewer::pageChanged, this,
          [this] { platform::runGuarded([this] { ppViewer1PageChange(ppViewer1); }); });
  connect(ppViewer1, &report::PageViewer::statusChanged, this,
          [this] { platform::runGuarded([this] { ppViewer1StatusChange(ppViewer1); }); });
}

TCF_Preview7::~TCF_Preview7() {
  // Clears the shared pointer only while it names this window, so destroying an older preview
  // leaves a newer one's pointer alone.
  if (CF_Preview7 == this) CF_Preview7 = nullptr;
}

void TCF_Preview7::buildToolBar() {
  ToolBar1 = new EdgeBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setFixedHeight(55);

  auto captionButton = [this](const QString& name, const QString& caption, const QString& hint, int left) {
    auto* button = new forms::SpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setNavyCaption(caption);
    button->setToolTip(hint);
    button->setGeometry(left, 0, 65, 50);
    return button;
  };
  B_Sair = captionButton("B_Sair", "&Sair", "Fechar a janela", 0);
  B_Sair->setGlyph(forms::exitGlyph(), 1);
  B_Imprime = captionButton("B_Imprime", "&Imprime", QString::fromUtf8("Imprimir o relatório"), 65);
  B_Imprime->setGlyph(forms::printGlyph(), 2);
  B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
  B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };

  ToolButton7 = new QFrame(ToolBar1);
  ToolButton7->setObjectName("ToolButton7");
  // ToolButton7 is declared as a plain QWidget, so setting the frame style needs the cast; it
  // holds the QFrame created just above.
  static_cast<QFrame*>(ToolButton7)->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  ToolButton7->setGeometry(130, 2, 8, 46);

  Panel4 = new QWidget(ToolBar1);
  Panel4->setObjectName("Panel4");
  // The bar has no layout, so places are added up by hand: two buttons of 65 end at 130, the
  // divider takes 8, and the groups start at 138.
  Panel4->setGeometry(138, 0, 543, 50);

  Panel2 = loweredPanel(Panel4, "Panel2", QRect(0, 0, 155, 49));
  Label2 = navyLabel(Panel2, "Label2", QString::fromUtf8("Paginação"), QPoint(53, 2));
  SpeedButton3 = pagingButton(Panel2, "SpeedButton3", QString::fromUtf8("Primeira página"), forms::PagingGlyph::First,
                              QPoint(7, 20));
  SpeedButton4 = pagingButton(Panel2, "SpeedButton4", QString::fromUtf8("Página anterior"), forms::PagingGlyph::Prior,
                              QPoint(34, 20));
  NumEdit1 = new TNumEdit(Panel2);
  NumEdit1->setObjectName("NumEdit1");
  // The field spans 61 to 95, between buttons at 34 and 98. fitPageField uses the places 98 and
  // 125 and the widths and positions of the three panels again, so a change here has to be made
  // there too.
  NumEdit1->setGeometry(61, 19, kPageFieldWidth, 24);
  NumEdit1->setToolTip(QString::fromUtf8("Ir para a página ..."));
  NumEdit1->SetAlignment(taCenter);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->setFont(forms::windowFont(13, true));
  NumEdit1->SetValue(1);
  SpeedButton5 = pagingButton(Panel2, "SpeedButton5", QString::fromUtf8("Próxima página"), forms::PagingGlyph::Next,
                              QPoint(98, 20));
  SpeedButton6 = pagingButton(Panel2, "SpeedButton6", QString::fromUtf8("Última página"), forms::PagingGlyph::Last,
                              QPoint(125, 20));
  SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
  SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
  SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
  NumEdit1->OnEnter = [this](QObject* s) { platform::runGuarded([&] { NumEdit1Enter(s); }); };
  NumEdit1->OnExit = [this](QObject* s) { platform::runGuarded([&] { NumEdit1Exit(s); }); };
  NumEdit1->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) {
    platform::runGuarded([&] { NumEdit1KeyDown(s, key, shift); });
  };

  Panel3 = loweredPanel(Panel4, "Panel3", QRect(158, 0, 138, 49));
  Label3 = navyLabel(Panel3, "Label3", "Zoom", QPoint(51, 3));
  AdrockComboBox1 = new QComboBox(Panel3);
  AdrockComboBox1->setObjectName("AdrockComboBox1");
  AdrockComboBox1->setGeometry(7, 21, 124, 22);
  AdrockComboBox1->setToolTip("Zoom");
  AdrockComboBox1->addItems({QString::fromUtf8("Largura da Página"), QString::fromUtf8("Página Inteira"),
                             "Tamanho Normal", "10%", "25%", "50%", "75%", "100%", "150%"});
  // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
  // FormShow and zoomChangedByWheel do not run this handler.
  connect(AdrockComboBox1, &QComboBox::activated, this,
          [this] { platform::runGuarded([this] { AdrockComboBox1Change(AdrockComboBox1); }); });

  setTabOrder(NumEdit1, AdrockComboBox1);
  // Connected last, because fitPageField moves Panel3, which does not exist yet when the field
  // gets its first value above.
  connect(NumEdit1, &QLineEdit::textChanged, this, &TCF_Preview7::fitPageField);
}

// A page number too long for the field (over 9,999 at its font) widens it,
// and the buttons and the zoom group to its right move along, so that the
// number always shows whole, typed or painted with its separators.
void TCF_Preview7::fitPageField() {
  const QFontMetrics metrics(NumEdit1->font());
  const int text =
      std::max(metrics.horizontalAdvance(NumEdit1->text()), metrics.horizontalAdvance(NumEdit1->UnfocusedText()));
  const int frame = NumEdit1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, NumEdit1);
  // The frame, the edit's inner margin of 2 pixels on each side and the caret.
  const int extra = std::max(0, text + 2 * frame + 2 * 2 + 2 - kPageFieldWidth);
  // With a frame of 2, a text 20 pixels wide needs 30 and leaves the field at 34; one 40 wide
  // needs 50, so the field grows by 16 and the parts to its right move by 16. The sums start from
  // the layout's base numbers, not from the current places, so repeated calls do not add up and a
  // shorter number moves everything back.
  NumEdit1->resize(kPageFieldWidth + extra, NumEdit1->height());
  SpeedButton5->move(98 + extra, SpeedButton5->y());
  SpeedButton6->move(125 + extra, SpeedButton6->y());
  Panel2->resize(155 + extra, Panel2->height());
  Panel3->move(158 + extra, Panel3->y());
  Panel4->resize(543 + extra, Panel4->height());
}

void TCF_Preview7::buildMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Imprime1 = forms::addMenuEntry(*PopupMenu1, "Imprime1", "Imprime", QKeySequence("Ctrl+P"),
                                 [this](QObject* s) { Imprime1Click(s); });
  Exportarplanilha1 = forms::addMenuEntry(*PopupMenu1, "Exportarplanilha1", "Exportar planilha (CSV/XLSX)...",
                                          QKeySequence(), [this](QObject* s) { Exportarplanilha1Click(s); });
  Exportarplanilha1->setVisible(false);
  Agruparporproduto1 = forms::addMenuEntry(*PopupMenu1, "Agruparporproduto1", "Agrupar por produto", QKeySequence(),
                                           [this](QObject* s) { Agruparporproduto1Click(s); });
  Agruparporproduto1->setCheckable(true);
  Agruparporproduto1->setVisible(false);
  N1 = forms::addMenuSeparator(*PopupMenu1, "N1");
  Irparapgina1 = forms::addMenuEntry(*PopupMenu1, "Irparapgina1", QString::fromUtf8("Ir para página ..."),
                                     QKeySequence("Ctrl+G"), [this](QObject* s) { Irparapgina1Click(s); });
  Zoom1 = forms::addMenuEntry(*PopupMenu1, "Zoom1", "Zoom", QKeySequence("Ctrl+Z"),
                              [this](QObject* s) { Zoom1Click(s); });
  N3 = forms::addMenuSeparator(*PopupMenu1, "N3");
  Sair1 = forms::addMenuEntry(*PopupMenu1, "Sair1", "Sair", QKeySequence(Qt::Key_Escape),
                              [this](QObject* s) { Sair1Click(s); });
  forms::attachPopupMenu(*this, PopupMenu1);
}

void TCF_Preview7::setRowsWriter(RowsWriter writer) {
  rowsWriter_ = std::move(writer);
  // An empty function converts to false, so passing one later hides the entry again.
  Exportarplanilha1->setVisible(static_cast<bool>(rowsWriter_));
}

void TCF_Preview7::setProductGrouping(ProductGrouping grouping, bool on) {
  productGrouping_ = std::move(grouping);
  Agruparporproduto1->setChecked(on);
  Agruparporproduto1->setVisible(static_cast<bool>(productGrouping_));
}

void TCF_Preview7::Agruparporproduto1Click(QObject*) {
  if (!productGrouping_) return;
  // Qt flips a checkable entry before it reports the trigger, so the check already holds the new
  // choice here.
  productGrouping_(Agruparporproduto1->isChecked());
  // Called directly, since NumEdit1Enter does nothing once Executed is set. When the grouping
  // throws, this line is not reached.
  generatePages();
}

void TCF_Preview7::Exportarplanilha1Click(QObject*) {
  if (!rowsWriter_) return;
  const QStringList filtros{QStringLiteral("Planilha XLSX (*.xlsx)"),
                            QStringLiteral("Planilha CSV (*.csv)")};
  QString filtro;
  const QString escolhido =
      platform::ui().askSaveFileName(QStringLiteral("Exportar planilha"), QString(), filtros, &filtro);
  if (escolhido.isEmpty()) return;
  const RowsFileChoice arquivo = rowsFileFor(escolhido, filtro);
  {
    // The cursor object lives only for this block, so it is gone before the status is written, and
    // also when the writer throws.
    platform::BusyCursor ampulheta;
    rowsWriter_(arquivo.path, arquivo.kind);
  }
  // Reached only after the writer has returned normally. It names the path from rowsFileFor, which
  // may carry an extension the user did not type.
  writeStatus(QStringLiteral("Planilha gravada em %1").arg(QDir::toNativeSeparators(arquivo.path)));
}

void TCF_Preview7::Execute(report::Report& Report) {
  // The viewer gets the address of the caller's report, so the report has to stay alive for as
  // long as the viewer uses it.
  ppViewer1->setReport(&Report);
  setWindowState(windowState() | Qt::WindowMaximized);
  platform::ui().showModal(*this);
  // No tick may go on working on the report once the caller has control back.
  pageCounter_->stop();
}

void TCF_Preview7::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimised window also brings a show event, but a spontaneous one. Leaving it out
  // keeps a restore from resetting Executed and generating the pages again.
  if (!event->spontaneous()) platform::runGuarded([this] { FormShow(this); });
}

void TCF_Preview7::hideEvent(QHideEvent* event) {
  // A window closed within 50 ms of its first page still has the one-shot timer running, so both
  // timers are stopped.
  countingStart_->stop();
  pageCounter_->stop();
  QDialog::hideEvent(event);
}

void TCF_Preview7::FormShow(QObject*) {
  // Cleared before the focus moves, because setFocus can run NumEdit1Enter, which returns at once
  // while Executed is set.
  Executed = false;
  AdrockComboBox1->setCurrentIndex(0);
  // The page field is the first control to take the focus. Shown again, the
  // window gives it back the focus it had, which is no new entry.
  const bool returning = focusWidget() == NumEdit1;
  // The test for a returning focus has to come before this call; afterwards the field is the focus
  // widget in either case.
  NumEdit1->setFocus(Qt::OtherFocusReason);
  // Should a focus event follow as well, Executed is set by then if the generation succeeded, and
  // the second entry does nothing.
  if (returning) NumEdit1Enter(NumEdit1);
}

void TCF_Preview7::NumEdit1Enter(QObject*) {
  if (Executed) return;
  generatePages();
}

void TCF_Preview7::generatePages() {
  // Ticks left from an earlier run must not continue while the pages are generated anew;
  // countingStart_ sets the counting going again afterwards.
  pageCounter_->stop();
  // Set only once the first page is there: after a failure, entering the
  // field again tries again.
  ppViewer1->generate();
  Executed = true;
  // The rest is counted once the first page is on the screen.
  countingStart_->start();
}

bool TCF_Preview7::coveredByAnotherWindow() const {
  // While the preview itself runs modally and nothing stands over it, Qt reports the preview as
  // the active modal widget, hence the comparison with this.
  const QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != this;
}

void TCF_Preview7::countPages() {
  // Behind a dialog or a message box shown over the window (modally, as
  // they all are) the user is not reading the pages: generating them would
  // run the report's events and queries for nothing while they answer. Look
  // again now and then instead of at once.
  if (coveredByAnotherWindow()) {
    // The timer keeps running at the slower pace, so nothing has to restart the counting when the
    // other window closes.
    pageCounter_->setInterval(kCoveredPollMs);
    return;
  }
  pageCounter_->setInterval(0);
  QElapsedTimer slice;
  slice.start();
  bool all = false;
  try {
    // Each tick makes at least one call, and the clock is read only between calls. If a call takes
    // 4 ms, the tick makes four, ending at 16 ms; a single call of 200 ms is not cut short.
    do all = ppViewer1->generateAhead(1);
    while (!all && slice.elapsed() < 15);
  } catch (...) {
    // A repeating timer would run into the same error again on the next tick, so it stops before
    // the error goes on. The counting then rests until generatePages runs again.
    pageCounter_->stop();
    throw;
  }
  if (all) pageCounter_->stop();
}

void TCF_Preview7::zoomChangedByWheel() {
  // 50 percent finds the entry 50%, while 125 percent has no entry: findText returns -1, which
  // clears the selection. 100 percent selects the entry 100%, not Tamanho Normal, because the
  // search goes by the text.
  const int index = ppViewer1->zoomSetting() == report::PageViewer::ZoomSetting::Percentage
                        ? AdrockComboBox1->findText(QStringLiteral("%1%").arg(ppViewer1->zoomPercentage()))
                        : -1;
  AdrockComboBox1->setCurrentIndex(index);
}

void TCF_Preview7::NumEdit1Exit(QObject*) {
  // A value that is not a whole number throws here, before the viewer moves.
  const int page = pageNumberOf(NumEdit1->Value());
  // When the viewer reports no page number above 0 after this, the check below leaves the field
  // alone.
  ppViewer1->gotoPage(page);
  // A number past either end stays on the page shown: the field says which.
  if (ppViewer1->absolutePageNo() > 0 && page != ppViewer1->absolutePageNo())
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

// If this changes the field's text, textChanged runs fitPageField, so the field's width follows
// the page number.
void TCF_Preview7::ppViewer1PageChange(QObject*) { NumEdit1->SetValue(ppViewer1->absolutePageNo()); }

void TCF_Preview7::ppViewer1StatusChange(QObject*) { showStatus(); }

void TCF_Preview7::showStatus() { L_Status->setStatusText(ppViewer1->status()); }

// Shares the label with showStatus, and the later call wins: a status change in the viewer
// replaces a find or export message.
void TCF_Preview7::writeStatus(const QString& text) {
  L_Status->setStatusText(text);
  L_Status->repaint();  // also while a long search keeps the window busy
}

void TCF_Preview7::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  report::PageViewer& v = *ppViewer1;
  // Keys on the numeric keypad carry an extra modifier; without removing it, Ctrl+End and
  // Ctrl+Home there would fail the exact comparison with ControlModifier below.
  const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
  // The scroll position that shows the end of the page: a range of 1200 in a view 500 high gives
  // 700.
  const int bottom = v.verticalRange() - v.clientHeight();
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Jumps without leaving the field. Leaving it later runs the same handler again with the
      // number it then holds.
      NumEdit1Exit(Sender);
      break;
    case Qt::Key_PageDown:
      // The page turns only if the position is at the bottom when the key is pressed, so the press
      // that arrives there just scrolls. The next page then starts at its top.
      if (v.verticalPosition() == bottom) {
        v.nextPage();
        v.setVerticalPosition(0);
      } else {
        v.setVerticalPosition(v.verticalPosition() + 10 * v.verticalLineIncrement());
      }
      break;
    case Qt::Key_PageUp:
      if (v.verticalPosition() == 0) {
        v.priorPage();
        // Worked out again after priorPage, because bottom was measured on the page just left and
        // the prior page may have another height. Landing at its end lets the user read on
        // backwards.
        v.setVerticalPosition(v.verticalRange() - v.clientHeight());
      } else {
        v.setVerticalPosition(v.verticalPosition() - 10 * v.verticalLineIncrement());
      }
      break;
    case Qt::Key_End:
      if (mods == Qt::ControlModifier) v.lastPage();
      else v.setVerticalPosition(bottom);
      break;
    case Qt::Key_Home:
      if (mods == Qt::ControlModifier) v.firstPage();
      else v.setVerticalPosition(0);
      break;
    case Qt::Key_Left:
      v.setHorizontalPosition(v.horizontalPosition() - v.horizontalLineIncrement());
      break;
    case Qt::Key_Right:
      v.setHorizontalPosition(v.horizontalPosition() + v.horizontalLineIncrement());
      break;
    case Qt::Key_Up:
      v.setVerticalPosition(v.verticalPosition() - v.verticalLineIncrement());
      break;
    case Qt::Key_Down:
      v.setVerticalPosition(v.verticalPosition() + v.verticalLineIncrement());
      break;
    default:
      break;
  }
}

void TCF_Preview7::AdrockComboBox1Change(QObject*) {
  const QString chosen = AdrockComboBox1->currentText();
  using Zoom = report::PageViewer::ZoomSetting;
  // The rows are matched by text with the entries added in buildToolBar, so both lists have to
  // change together; an entry without a row here would leave the zoom as it is. The percentage is
  // read only in rows set to Zoom::Percentage.
  const struct {
    const char* item;
    Zoom setting;
    int percentage;
  } zooms[] = {
      {"Largura da Página", Zoom::PageWidth, 0}, {"Página Inteira", Zoom::WholePage, 0},
      {"Tamanho Normal", Zoom::Percentage, 100}, {"10%", Zoom::Percentage, 10},
      {"25%", Zoom::Percentage, 25},             {"50%", Zoom::Percentage, 50},
      {"75%", Zoom::Percentage, 75},             {"100%", Zoom::Percentage, 100},
      {"150%", Zoom::Percentage, 150},
  };
  for (const auto& z : zooms) {
    // The table holds UTF-8 bytes, so the accented names have to be decoded before the comparison.
    if (chosen != QString::fromUtf8(z.item)) continue;
    if (z.setting == Zoom::Percentage) ppViewer1->setZoomPercentage(z.percentage);
    else ppViewer1->setZoomSetting(z.setting);
    break;
  }
  // Gives the keys back to the page field, so the arrows scroll the page instead of changing the
  // zoom entry.
  NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::SpeedButton1Click(QObject* Sender) { B_ImprimeClick(Sender); }

void TCF_Preview7::SpeedButton2Click(QObject* Sender) { B_SairClick(Sender); }

// The paging buttons do not touch the page field; it follows through the viewer's pageChanged
// signal.
void TCF_Preview7::SpeedButton3Click(QObject*) { ppViewer1->firstPage(); }

void TCF_Preview7::SpeedButton4Click(QObject*) { ppViewer1->priorPage(); }

void TCF_Preview7::SpeedButton5Click(QObject*) { ppViewer1->nextPage(); }

void TCF_Preview7::SpeedButton6Click(QObject*) { ppViewer1->lastPage(); }

void TCF_Preview7::B_ImprimeClick(QObject*) { ppViewer1->print(); }

// Closing hides the window, so hideEvent stops the timers on this path too.
void TCF_Preview7::B_SairClick(QObject*) { close(); }

// Goes through the button rather than calling B_ImprimeClick, so the entry and the button share
// one handler.
void TCF_Preview7::Imprime1Click(QObject*) { B_Imprime->Click(); }

// Moving the focus here counts as entering the field, so after a failed generation it also starts
// another attempt.
void TCF_Preview7::Irparapgina1Click(QObject*) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }

void TCF_Preview7::Zoom1Click(QObject*) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }

void TCF_Preview7::Sair1Click(QObject*) { B_Sair->Click(); }
