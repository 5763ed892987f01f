#pragma once
// Helpers of the window tests: showing a window and waiting until it has
// the keyboard, and a data set that only has fields (for the provider
// flags).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "data_access/DataSet.h"

namespace forms_test {

// Shows a window and gives it the keyboard; false when it never became the
// active window.
inline bool showActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window);
}

// Right-clicks `widget` at `at` through the window system, as the user's
// mouse does, and clicks `entry` in the popup menu that opens. False when no
// menu opened or the entry is not shown in it (the menu is then closed).
inline bool clickMenuEntry(QWidget& widget, QPoint at, QAction* entry) {
  QTest::mouseClick(widget.window()->windowHandle(), Qt::RightButton, {}, widget.mapTo(widget.window(), at));
  QMenu* menu = nullptr;
  const bool opened = QTest::qWaitFor(
      [&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
      },
      2000);
  if (!opened) return false;
  const QRect place = menu->actionGeometry(entry);
  if (!entry->isVisible() || !menu->actions().contains(entry) || place.isEmpty()) {
    menu->close();
    return false;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
  return true;
}

// An open data set with the given fields and no rows.
class FieldsOnly : public data::DataSet {
 public:
  explicit FieldsOnly(const QStringList& names) {
    std::vector<std::unique_ptr<data::Field>> fields;
    for (const QString& n : names)
      fields.push_back(std::make_unique<data::Field>(*this, static_cast<int>(fields.size()), n,
                                                     data::FieldType::String, 10));
    setFields(std::move(fields));
  }
  void open() override {}
  void close() override {}
  data::DataSetState state() const override { return data::DataSetState::Browse; }
  void first() override {}
  void next() override {}
  void prior() override {}
  void last() override {}
  bool eof() const override { return true; }
  bool bof() const override { return true; }
  bool isEmpty() const override { return true; }
  int recordCount() const override { return 0; }
  int recNo() const override { return 0; }
  platform::Value fieldValue(int) const override { return {}; }
};

}  // namespace forms_test
