#pragma once
// The grids of the search dialogs: table views over the client data set
// model, with a row indicator (a triangle at the current row), whole-row or
// cell selection, and the colours each dialog gives through a cell look.
//
// SortFilterProxy carries the lookup dialog's in-memory work in local mode:
// sorting by several columns (kept by SortHeader) and column filters chosen
// from a column header's filter button. GridCurrentLink keeps the view's
// current row and the data set's current record together through it.
#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "controls/ClientDataSetModel.h"

namespace lookup {

// How one cell is drawn: text colour, fill colour and weight, decided per
// cell by the dialog. Tick cells show a check box in their middle.
struct CellLook {
  QColor text = Qt::black;
  QColor fill = Qt::white;
  bool bold = false;
};
using CellLookFn = std::function<void(const QModelIndex& index, bool selected, CellLook& look)>;

class CellLookDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  CellLookDelegate(CellLookFn look, QObject* parent) : QStyledItemDelegate(parent), look_(std::move(look)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Room for the text in the bold font when a row's look may make it bold
  // (the selected row), so that it is never cut short there.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A click anywhere in a tick cell ticks or unticks it.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  CellLookFn look_;
};

// The row indicator: a triangle beside the current row, on the given colour.
class IndicatorHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit IndicatorHeader(QWidget* parent);
  void setIndicatorColour(const QColor& c) { colour_ = c; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  QColor colour_;
};

// A column header that keeps sort keys (a click sorts by that column alone,
// toggling its direction; Shift+click adds the column or toggles it; Ctrl+
// click removes it) and, when filtering is on, draws a filter button at the
// right of each section whose click asks for the column's filter.
class SortHeader : public QHeaderView {
  Q_OBJECT
 public:
  struct Key {
    int column;
    Qt::SortOrder order;
  };
  explicit SortHeader(QWidget* parent);

  const std::vector<Key>& sortKeys() const { return keys_; }
  void setSortKeys(std::vector<Key> keys);
  void setFilterButtons(bool on);
  bool filterButtons() const { return filterButtons_; }
  // Columns whose filter is set are drawn with a marked button.
  void setFilteredColumns(const QList<int>& columns);
  // The rectangle of a section's filter button, in header coordinates.
  QRect filterButtonRect(int logicalIndex) const;

 signals:
  void sortingChanged();
  void filterButtonClicked(int logicalIndex, const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  std::vector<Key> keys_;
  bool filterButtons_ = false;
  QList<int> filtered_;
  int pressed_ = -1;
  QPoint pressPos_;
};

// Sorts by several keys and filters by column values, in memory, over a
// client data set model. Values compare as the data set holds them: nulls
// first, numbers and dates by value, texts as the locale orders them.
class SortFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  enum class FilterKind { Equals, Blanks, NonBlanks };
  struct ColumnFilter {
    FilterKind kind = FilterKind::Equals;
    QString text;  // the display text a row must show (Equals)
  };

  explicit SortFilterProxy(QObject* parent = nullptr);
  controls::ClientDataSetModel* source() const;

  void setSortKeys(const std::vector<SortHeader::Key>& keys);
  void setColumnFilter(int column, const ColumnFilter& filter);
  void clearColumnFilter(int column);
  void clearColumnFilters();
  QList<int> filteredColumns() const { return filters_.keys(); }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  std::vector<SortHeader::Key> keys_;
  QMap<int, ColumnFilter> filters_;
};

// Keeps a view (over a proxy of the model, or the model itself) and the
// data set's current record together: the view's current row moves the
// record, and a moved record moves the view's current row.
class GridCurrentLink : public QObject {
  Q_OBJECT
 public:
  GridCurrentLink(QAbstractItemView& view, controls::ClientDataSetModel& model);

 private:
  void fromView(const QModelIndex& current);
  void fromModel(const QModelIndex& current);
  QModelIndex toSource(const QModelIndex& index) const;
  QModelIndex fromSource(const QModelIndex& index) const;

  QAbstractItemView& view_;
  controls::ClientDataSetModel& model_;
  bool syncing_ = false;
};

// A read-only grid over the client data set model with a row indicator.
class LookupGrid : public QTableView {
  Q_OBJECT
 public:
  explicit LookupGrid(QWidget* parent = nullptr);
  // Shows `model` (directly, or through `proxy` whose source it is) and
  // links the current row with the data set's current record.
  void showModel(controls::ClientDataSetModel& model, QAbstractProxyModel* proxy = nullptr);
  void setCellLook(CellLookFn look);
  IndicatorHeader* indicator() const { return indicator_; }
  controls::ClientDataSetModel* dataModel() const { return model_; }
  // The data set row (0-based) shown at a view row.
  int sourceRow(int viewRow) const;
  // Sizes each column to its title and the texts of the rows in view, plus
  // `extra` pixels, at most `maxWidth`.
  void fitColumnsToContents(int extra = 0, int maxWidth = 320);
  // Moves the current cell off a hidden column, to the first shown column of
  // the same row (after columns were hidden).
  void keepCurrentVisible();

 private:
  IndicatorHeader* indicator_;
  QPointer<controls::ClientDataSetModel> model_;
  GridCurrentLink* link_ = nullptr;
};

}  // namespace lookup
