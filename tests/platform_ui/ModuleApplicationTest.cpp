/*
 * Follows three widgets through QPointer, which turns null once its widget is deleted, to check
 * when a ModuleApplication lets go of what it adopted.
 */
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform_ui/ModuleApplication.h"

using platform::ModuleApplication;

TEST(ModuleApplication, OwnsAdoptedObjectsAndUsesTheHostApplication) {
  QPointer<QWidget> first = new QWidget;
  QPointer<QWidget> second = new QWidget;
  QPointer<QWidget> closedEarly = new QWidget;
  {
    ModuleApplication app;
    EXPECT_FALSE(app.createdQApplication());  // the test program already has one
    app.ensureOwnerWindow();
    QWidget* owner = app.ownerWindow();
    app.ensureOwnerWindow();
    EXPECT_EQ(app.ownerWindow(), owner);
    app.adopt(first);
    app.adopt(second);
    app.adopt(closedEarly);
    // Deleting a widget from outside also takes it off the owned list: three adopted, two left.
    delete closedEarly.data();
    EXPECT_EQ(app.owned().size(), 2u);
    app.destroyOwned(first);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(app.owned().size(), 1u);
  }
  // Nothing deleted this one by hand; it went when app left its scope.
  EXPECT_TRUE(second.isNull());
}
