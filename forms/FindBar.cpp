/*
 * Runs the preview's text search from a small bar. The two buttons and the Enter key all end in
 * find(), wrapped in runGuarded because they start from user events. Progress and the viewer's
 * status go out through the statusLine_ callback, while a failed search is reported in the bar's
 * own label. open() remembers the focused control and close() uses it to give the focus back.
 */
#include "forms/FindBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "controls/EditControl.h"
#include "forms/WindowLook.h"
#include "platform_ui/UiServices.h"
#include "report_engine/PageViewer.h"

namespace forms {
namespace {

QToolButton* barButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  // Clicking a bar button leaves the focus in the field, so Enter goes on searching afterwards.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// The viewer is held by reference and must outlive the bar.
FindBar::FindBar(report::PageViewer& viewer, std::function<void(const QString&)> statusLine, QWidget* parent)
    : QWidget(parent), viewer_(viewer), statusLine_(std::move(statusLine)) {
  setObjectName("FindBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(4);
  auto* caption = new QLabel("Localizar:", this);
  field_ = new controls::EditControl(this);
  field_->setObjectName("FindField");
  field_->setFixedWidth(220);
  field_->setToolTip(QString::fromUtf8("Texto a procurar no relatório"));
  next_ = barButton(this, "FindNext", QString::fromUtf8("Próxima"), QString::fromUtf8("Próxima ocorrência (Enter)"));
  prior_ = barButton(this, "FindPrior", "Anterior", QString::fromUtf8("Ocorrência anterior (Shift+Enter)"));
  message_ = new QLabel(this);
  message_->setObjectName("FindMessage");
  QPalette p = message_->palette();
  p.setColor(QPalette::WindowText, QColor(160, 0, 0));
  message_->setPalette(p);
  close_ = barButton(this, "FindClose", QString::fromUtf8("✕"), "Fechar a busca");
  row->addWidget(caption);
  row->addWidget(field_);
  row->addWidget(next_);
  row->addWidget(prior_);
  row->addWidget(message_, 1);
  row->addWidget(close_);
  setFont(windowFont());

  // The returned slot holds its own copy of the direction; the inner by-reference capture is used
  // only while runGuarded runs.
  auto guarded = [this](bool backwards) { return [this, backwards] { platform::runGuarded([&] { find(backwards); }); }; };
  connect(next_, &QToolButton::clicked, this, guarded(false));
  connect(prior_, &QToolButton::clicked, this, guarded(true));
  connect(close_, &QToolButton::clicked, this, &FindBar::close);
  field_->installEventFilter(this);
  field_->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Escape) {
      key = 0;
      close();
      return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const bool backwards = shift & Qt::ShiftModifier;
    key = 0;
    platform::runGuarded([&] { find(backwards); });
  };
  hide();
}

// Esc in the find field is the field's own key, ahead of the window's
// shortcut that closes the window.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver Esc as an ordinary key press, which then reaches the
    // Escape branch of OnKeyDown. The keypad flag is masked out, but Esc with Shift, Ctrl or Alt
    // is not claimed here.
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FindBar::open() {
  QWidget* focus = QApplication::focusWidget();
  // When the bar is opened again with the focus already inside it, the control remembered earlier
  // is kept; otherwise close() would have a target within the bar itself.
  if (!isAncestorOf(focus)) focusBefore_ = focus;
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void FindBar::close() {
  // Checked before hide(), since hiding moves the focus out of the bar. A focus the user has
  // already put elsewhere is left there, and a remembered control deleted meanwhile reads as null.
  if (isAncestorOf(QApplication::focusWidget()) && focusBefore_ && focusBefore_->isVisible())
    focusBefore_->setFocus(Qt::OtherFocusReason);
  hide();
  message_->clear();
  viewer_.setFindText(QString());
}

QString FindBar::message() const { return message_->text(); }

void FindBar::find(bool backwards) {
  const QString text = field_->text();
  message_->clear();
  // Trimming serves only this test: blanks alone clear the highlights, but " ab" is searched with
  // its leading blank.
  if (text.trimmed().isEmpty()) {
    viewer_.setFindText(QString());
    return;
  }
  auto progress = [this](int page, int known, bool allKnown) {
    statusLine_(allKnown ? QString::fromUtf8("Procurando... página %1 de %2").arg(page).arg(known)
                         : QString::fromUtf8("Procurando... página %1 (%2 geradas)").arg(page).arg(known));
    return true;
  };
  std::optional<report::PageViewer::FindHit> hit;
  try {
    hit = viewer_.find(text, backwards, progress);
  } catch (...) {
    // Replaces the last progress text, which would otherwise stay in the status line after a
    // failed search.
    statusLine_(viewer_.status());
    throw;
  }
  statusLine_(viewer_.status());
  if (!hit) message_->setText(QString::fromUtf8("\"%1\" não foi encontrado no relatório.").arg(text));
}

}  // namespace forms
