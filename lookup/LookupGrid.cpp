/*
 * Draws and drives the grids of the search dialogs. A delegate paints cells by a look function and
 * toggles check cells, two headers show the current row and hold the sort keys, and a proxy sorts
 * and filters the data set's rows in memory. SortHeader only announces new keys or a click on a
 * filter button; it does not touch the proxy itself. GridCurrentLink passes the current row both
 * ways through the proxy, with a flag that stops the echo. It binds to the view's selection model,
 * so LookupGrid::showModel sets the model first and builds the link afterwards.
 */
#include "lookup/LookupGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lookup {

using platform::Value;
using platform::ValueKind;

// Fills the cell with the look's colour, then draws either a check box or the text. User-checkable
// cells return early and show no text. Without a look function the defaults of CellLook apply.
void CellLookDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  const bool selected = o.state & QStyle::State_Selected;
  CellLook look;
  if (look_) look_(index, selected, look);
  painter->fillRect(o.rect, look.fill);
  if (index.flags() & Qt::ItemIsUserCheckable) {
    QStyleOptionViewItem box = o;
    const QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, o.widget);
    // Only the size of the style's indicator is used; its position is replaced so that the box
    // sits in the middle of the cell.
    box.rect = QRect(QPoint(0, 0), indicator.size());
    box.rect.moveCenter(o.rect.center());
    // Both flags are cleared first, so that the box carries exactly one of them. A partially
    // checked value draws as off.
    box.state &= ~(QStyle::State_On | QStyle::State_Off);
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, o.widget);
    return;
  }
  // Selection and focus are removed so that the style does not paint its own highlight over the
  // look's colours; the look has already been told about the selection.
  o.state &= ~QStyle::State_Selected;
  o.state &= ~QStyle::State_HasFocus;
  o.backgroundBrush = QBrush(look.fill);
  o.palette.setColor(QPalette::Text, look.text);
  o.palette.setColor(QPalette::WindowText, look.text);
  o.font.setBold(look.bold);
  QStyledItemDelegate::paint(painter, o, index);
}

QSize CellLookDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  CellLook plain, selected;
  // Both states are asked for because a width measured while the row is plain must still fit once
  // the row is selected.
  if (look_) {
    look_(index, false, plain);
    look_(index, true, selected);
  }
  if (!plain.bold && !selected.bold) return QStyledItemDelegate::sizeHint(option, index);
  QStyleOptionViewItem o = option;
  o.font.setBold(true);
  // The metrics are a separate field and do not follow the font, so they are replaced along with
  // it.
  o.fontMetrics = QFontMetrics(o.font);
  return QStyledItemDelegate::sizeHint(o, index);
}

// Toggles a check cell on a left release anywhere inside it, or on Space or Select. Other cells
// keep the base behaviour. Press and double-click are consumed without a change, so one click
// toggles once, at its release.
bool CellLookDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (!(index.flags() & Qt::ItemIsUserCheckable)) return QStyledItemDelegate::editorEvent(event, model, option, index);
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
  } else {
    return false;
  }
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // The model has the last word: its refusal comes back as false.
  return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// As the table's vertical header it also sets the row height: 18 pixels, not resizable by the
// user.
IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
  setSectionResizeMode(QHeaderView::Fixed);
  setDefaultSectionSize(18);
  setFixedWidth(12);
  setHighlightSections(false);
}

// Paints the section without the base class. The current row is read from the parent view at paint
// time, so the header must be repainted when that row changes; LookupGrid::showModel connects
// this. The set colour is used only for the current row and only once it is valid.
void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  auto* view = qobject_cast<QAbstractItemView*>(parentWidget());
  const bool current = view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex;
  painter->save();
  painter->fillRect(rect, current && colour_.isValid() ? colour_ : palette().color(QPalette::Button));
  painter->setPen(palette().color(QPalette::Mid));
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->drawLine(rect.topRight(), rect.bottomRight());
  if (current) {
    const QPoint c = rect.center();
    QPainterPath triangle;
    triangle.moveTo(c.x() - 2, c.y() - 4);
    triangle.lineTo(c.x() + 2, c.y());
    triangle.lineTo(c.x() - 2, c.y() + 4);
    triangle.closeSubpath();
    painter->fillPath(triangle, Qt::black);
  }
  painter->restore();
}

SortHeader::SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setDefaultAlignment(Qt::AlignCenter);
}

// Replaces the whole key list and always emits sortingChanged, even when the new list equals the
// old one. Qt's header has a single sort indicator, so it shows the first key only.
void SortHeader::setSortKeys(std::vector<Key> keys) {
  keys_ = std::move(keys);
  if (keys_.empty()) setSortIndicatorShown(false);
  else {
    setSortIndicatorShown(true);
    setSortIndicator(keys_.front().column, keys_.front().order);
  }
  viewport()->update();
  emit sortingChanged();
}

void SortHeader::setFilterButtons(bool on) {
  filterButtons_ = on;
  viewport()->update();
}

void SortHeader::setFilteredColumns(const QList<int>& columns) {
  filtered_ = columns;
  viewport()->update();
}

// Must agree with the button drawn in paintSection, or clicks miss what the user sees. A section
// at x 100 with width 80 gives a button from x 166, 12 pixels wide, leaving 2 pixels at the right
// edge.
QRect SortHeader::filterButtonRect(int logicalIndex) const {
  const int x = sectionViewportPosition(logicalIndex);
  const int w = sectionSize(logicalIndex);
  return QRect(x + w - 14, 2, 12, height() - 4);
}

void SortHeader::mousePressEvent(QMouseEvent* event) {
  pressed_ = logicalIndexAt(event->position().toPoint());
  pressPos_ = event->position().toPoint();
  QHeaderView::mousePressEvent(event);
}

void SortHeader::mouseReleaseEvent(QMouseEvent* event) {
  const int section = logicalIndexAt(event->position().toPoint());
  // A click starts and ends in the same section, moves less than the drag distance and does not
  // happen under the resize cursor. Otherwise resizing or dragging a section would also sort.
  const bool click = event->button() == Qt::LeftButton && section >= 0 && section == pressed_ &&
                     (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance() &&
                     cursor().shape() != Qt::SplitHCursor;
  QHeaderView::mouseReleaseEvent(event);
  pressed_ = -1;
  if (!click) return;
  if (filterButtons_ && filterButtonRect(section).contains(event->position().toPoint())) {
    emit filterButtonClicked(section, event->globalPosition().toPoint());
    return;
  }
  std::vector<Key> keys = keys_;
  auto found = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.column == section; });
  auto toggle = [](Qt::SortOrder o) { return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };
  // Ctrl is tested before Shift. From keys {2 ascending}, a plain click on 2 gives {2 descending};
  // Shift+click on 5 then gives {2 descending, 5 ascending}; a plain click on 5 now finds two keys
  // and starts afresh with {5 ascending}. Ctrl+click on a column without a key leaves the list as
  // it is but still announces it.
  if (event->modifiers() & Qt::ControlModifier) {
    if (found != keys.end()) keys.erase(found);
  } else if (event->modifiers() & Qt::ShiftModifier) {
    if (found != keys.end()) found->order = toggle(found->order);
    else keys.push_back({section, Qt::AscendingOrder});
  } else if (keys.size() == 1 && found != keys.end()) {
    found->order = toggle(found->order);
  } else {
    keys = {{section, Qt::AscendingOrder}};
  }
  setSortKeys(std::move(keys));
}

void SortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // The title keeps clear of the filter button at the right.
  const int room = filterButtons_ ? 15 : 0;
  painter->save();
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, -room, 0), logicalIndex);
  painter->restore();
  if (!filterButtons_) return;
  // The base class painted a section 15 pixels narrower, so this strip has to be filled here. The
  // bottom pixel row is left out.
  painter->fillRect(QRect(rect.right() - room + 1, rect.top(), room, rect.height() - 1), palette().color(QPalette::Button));
  // The same place as filterButtonRect: for a section from 100 to 179, 179 - 13 is 166.
  QRect button(rect.right() - 13, rect.top() + 2, 12, rect.height() - 4);
  const bool marked = filtered_.contains(logicalIndex);
  painter->save();
  painter->setPen(palette().color(QPalette::Mid));
  painter->setBrush(marked ? QColor(0, 0, 128) : palette().color(QPalette::Button));
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and height,
  // hence the reduction.
  painter->drawRect(button.adjusted(0, 0, -1, -1));
  QPainterPath arrow;
  const QPoint c = button.center();
  arrow.moveTo(c.x() - 3, c.y() - 1);
  arrow.lineTo(c.x() + 3, c.y() - 1);
  arrow.lineTo(c.x(), c.y() + 2);
  arrow.closeSubpath();
  painter->fillPath(arrow, marked ? Qt::white : Qt::black);
  painter->restore();
}

namespace {

// Three-way comparison: negative, zero or positive. Two nulls are equal and a null comes before
// anything else; numbers and dates come before texts. So null, 9, 10, "abc" is ascending order,
// where a comparison as text would put 10 before 9. A date against a plain number compares by its
// float value.
int compareForSort(const Value& a, const Value& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  if (a.kind() == ValueKind::DateTime && b.kind() == ValueKind::DateTime)  // as moments, also before day 0
    return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
  const bool aNum = a.isNumber() || a.kind() == ValueKind::DateTime;
  const bool bNum = b.isNumber() || b.kind() == ValueKind::DateTime;
  if (aNum && bNum) {
    const double x = a.toFloat(), y = b.toFloat();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (aNum != bNum) return aNum ? -1 : 1;
  return QString::localeAwareCompare(a.toText(), b.toText());
}

}  // namespace

SortFilterProxy::SortFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) { setDynamicSortFilter(true); }

// Null when no source is set or it is of another class; callers check for this.
controls::ClientDataSetModel* SortFilterProxy::source() const {
  return qobject_cast<controls::ClientDataSetModel*>(sourceModel());
}

void SortFilterProxy::setSortKeys(const std::vector<SortHeader::Key>& keys) {
  keys_ = keys;
  if (keys_.empty()) {
    // Column -1 returns the proxy to the source's own order.
    sort(-1);
  } else {
    // Every key list is sorted as column 0 ascending, and a dynamic proxy ignores a sort call with
    // unchanged column and order. Without this call a second key list would have no effect.
    invalidate();
    sort(0, Qt::AscendingOrder);  // lessThan applies every key with its own order
  }
}

// Replaces an earlier filter of the same column; filters of different columns add up.
void SortFilterProxy::setColumnFilter(int column, const ColumnFilter& filter) {
  filters_[column] = filter;
  invalidateFilter();
}

void SortFilterProxy::clearColumnFilter(int column) {
  filters_.remove(column);
  invalidateFilter();
}

void SortFilterProxy::clearColumnFilters() {
  filters_.clear();
  invalidateFilter();
}

// The first key whose values differ decides. Values come from the data set by source row, not from
// the display text. Descending keys reverse the result, which also puts nulls last.
bool SortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  controls::ClientDataSetModel* m = source();
  if (!m || !m->dataSet()) return false;
  for (const auto& k : keys_) {
    int c = compareForSort(m->dataSet()->valueAt(left.row(), k.column), m->dataSet()->valueAt(right.row(), k.column));
    if (c != 0) return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
  }
  // Rows equal in every key keep their source order, whatever the direction of the keys.
  return left.row() < right.row();
}

// A row must pass every column filter. The comparison is on display text, exact and
// case-sensitive, so a value that displays as empty counts as blank.
bool SortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  controls::ClientDataSetModel* m = source();
  if (!m) return true;
  for (auto it = filters_.begin(); it != filters_.end(); ++it) {
    const QString text = m->data(m->index(sourceRow, it.key(), sourceParent)).toString();
    switch (it->kind) {
      case FilterKind::Blanks:
        if (!text.isEmpty()) return false;
        break;
      case FilterKind::NonBlanks:
        if (text.isEmpty()) return false;
        break;
      case FilterKind::Equals:
        if (text != it->text) return false;
        break;
    }
  }
  return true;
}

// The view must already have its model, because the selection model and proxy connected here are
// those of this moment. The link is a child of the view; the final call brings the view to the
// record that is current now.
GridCurrentLink::GridCurrentLink(QAbstractItemView& view, controls::ClientDataSetModel& model)
    : QObject(&view), view_(view), model_(model) {
  connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { fromView(current); });
  connect(model.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { fromModel(current); });
  // A re-sort or filter of the proxy keeps the record; the view follows it.
  if (auto* proxy = qobject_cast<QAbstractProxyModel*>(view.model())) {
    connect(proxy, &QAbstractItemModel::layoutChanged, this,
            [this] { fromModel(model_.selectionModel()->currentIndex()); });
    connect(proxy, &QAbstractItemModel::modelReset, this,
            [this] { fromModel(model_.selectionModel()->currentIndex()); });
    connect(proxy, &QAbstractItemModel::rowsInserted, this,
            [this] { fromModel(model_.selectionModel()->currentIndex()); });
    connect(proxy, &QAbstractItemModel::rowsRemoved, this,
            [this] { fromModel(model_.selectionModel()->currentIndex()); });
  }
  fromModel(model.selectionModel()->currentIndex());
}

QModelIndex GridCurrentLink::toSource(const QModelIndex& index) const {
  auto* proxy = qobject_cast<QAbstractProxyModel*>(view_.model());
  return proxy ? proxy->mapToSource(index) : index;
}

QModelIndex GridCurrentLink::fromSource(const QModelIndex& index) const {
  auto* proxy = qobject_cast<QAbstractProxyModel*>(view_.model());
  return proxy ? proxy->mapFromSource(index) : index;
}

// Moves the record to the view's current row. syncing_ is set around the change, since the model's
// signal would otherwise come straight back through fromModel.
void GridCurrentLink::fromView(const QModelIndex& current) {
  if (syncing_ || !current.isValid()) return;
  const QModelIndex source = toSource(current);
  if (!source.isValid()) return;
  syncing_ = true;
  model_.selectionModel()->setCurrentIndex(source, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncing_ = false;
  view_.viewport()->update();
}

void GridCurrentLink::fromModel(const QModelIndex& current) {
  if (syncing_ || !current.isValid()) return;
  QModelIndex shown = fromSource(current);
  // The record may be hidden by a column filter; the view then keeps its own current row.
  if (!shown.isValid()) return;
  const QModelIndex now = view_.currentIndex();
  // Already on that row: leaving now keeps the user's column and scroll position.
  if (now.isValid() && now.row() == shown.row()) return;
  if (now.isValid()) shown = shown.sibling(shown.row(), now.column());
  if (auto* table = qobject_cast<QTableView*>(&view_)) {
    // Looks for the first shown column when the target column is hidden: with columns 0 and 1
    // hidden, the current cell goes to column 2.
    for (int c = 0; c < table->model()->columnCount() && table->isColumnHidden(shown.column()); ++c)
      if (!table->isColumnHidden(c)) shown = shown.sibling(shown.row(), c);
  }
  syncing_ = true;
  view_.selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncing_ = false;
  view_.scrollTo(shown);
}

LookupGrid::LookupGrid(QWidget* parent) : QTableView(parent), indicator_(new IndicatorHeader(this)) {
  setVerticalHeader(indicator_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setTabKeyNavigation(true);
  setWordWrap(false);
  horizontalHeader()->setHighlightSections(false);
}

// The order matters: setModel gives the view a new selection model, so the old link is dropped and
// the new link and the indicator's repaint are connected only after it.
void LookupGrid::showModel(controls::ClientDataSetModel& model, QAbstractProxyModel* proxy) {
  model_ = &model;
  if (proxy) proxy->setSourceModel(&model);
  setModel(proxy ? static_cast<QAbstractItemModel*>(proxy) : &model);
  delete link_;
  link_ = new GridCurrentLink(*this, model);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, indicator_,
          [this] { indicator_->viewport()->update(); });
}

// The grid is made the delegate's parent because setItemDelegate does not take ownership.
void LookupGrid::setCellLook(CellLookFn look) { setItemDelegate(new CellLookDelegate(std::move(look), this)); }

// The content width comes from the delegate's sizeHint and so includes the room for bold text.
// With contents of 100, a title of 130 and 10 extra, the column gets 140; anything above maxWidth
// is cut to it.
void LookupGrid::fitColumnsToContents(int extra, int maxWidth) {
  for (int c = 0; c < model()->columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    const int width = std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c)) + extra;
    setColumnWidth(c, std::min(width, maxWidth));
  }
}

// Stays in the same row, so the data set's record does not move. Does nothing when every column is
// hidden.
void LookupGrid::keepCurrentVisible() {
  const QModelIndex now = currentIndex();
  if (!now.isValid() || !isColumnHidden(now.column())) return;
  for (int c = 0; c < model()->columnCount(); ++c) {
    if (!isColumnHidden(c)) {
      selectionModel()->setCurrentIndex(now.sibling(now.row(), c),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return;
    }
  }
}

// With a proxy, a view row out of range gives -1; without one the number is returned unchecked.
int LookupGrid::sourceRow(int viewRow) const {
  auto* proxy = qobject_cast<QAbstractProxyModel*>(model());
  if (!proxy) return viewRow;
  return proxy->mapToSource(proxy->index(viewRow, 0)).row();
}

}  // namespace lookup
