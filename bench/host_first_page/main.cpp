// From the host's call of the report entry point to the first page painted
// in the preview, as the suite's main program would see it: the module is
// loaded with the dynamic loader and connected (DBSyncXE) beforehand; then,
// timed, Ex_F_RRastreabilidadeDesossa without waiting, the filters of one
// production order chosen in the window (its line picked in the line list,
// its number typed into the order field), Visualiza clicked, and the preview
// shown until the page viewer has painted a page. The host knows the module's
// windows only through Qt (object names and Qt's own classes), as a real host
// would. Database: the generated demo database of 1,000,000 weighings
// (50,000 with --quick), shared with bench_report_export.
//
//   bench_host_first_page [--quick]
//
// Prints host_to_first_page_ms (the median of three calls in one session)
// and host_to_first_page_ms_cold (the session's first call alone).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/demo_order/DemoOrder.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"

namespace {

// Watches every paint in the application; once a page viewer has painted
// with pages, takes the time (after the paint is done) and closes the
// viewer's window, which ends the modal preview.
class FirstPagePaint : public QObject {
 public:
  explicit FirstPagePaint(QElapsedTimer& clock) : clock_(clock) {}
  double milliseconds = -1;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || milliseconds >= 0 || pending_) return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    QObject* viewer = viewport ? viewport->parent() : nullptr;
    if (!viewer || !viewer->inherits("report::PageViewer") || !viewer->property("hasPages").toBool()) return false;
    pending_ = true;
    QPointer<QWidget> window = viewport->window();
    QTimer::singleShot(0, [this, window] {
      milliseconds = clock_.nsecsElapsed() / 1e6;
      pending_ = false;
      if (window) window->close();
    });
    return false;
  }

 private:
  QElapsedTimer& clock_;
  bool pending_ = false;
};

template <typename T>
T* child(QWidget* window, const char* name) {
  T* w = window->findChild<T*>(QString::fromLatin1(name));
  if (!w) throw std::runtime_error(std::string("the report window has no ") + name);
  return w;
}

// The report window made by the latest call: the visible one of that name.
QWidget* reportWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("F_RRastreabilidadeDesossa") && w->isVisible()) return w;
  throw std::runtime_error("the entry point showed no report window");
}

// One timed call: entry point, filters, Visualiza, first page painted.
double oneCall(host::ModuleLibrary& module, const bench::DemoOrder& order) {
  QElapsedTimer clock;
  FirstPagePaint watcher(clock);
  clock.start();
  module.Ex_F_RRastreabilidadeDesossa(0, 0);
  module.checkLastCall("Ex_F_RRastreabilidadeDesossa");
  QWidget* window = reportWindow();
  if (!QTest::qWaitForWindowExposed(window, 5000)) throw std::runtime_error("the report window was never shown");

  auto* lines = child<QComboBox>(window, "DBLookupComboBoxLinha");
  const int line = lines->findText(order.lineDescription);
  if (line < 0) throw std::runtime_error("the order's line is not in the window's line list");
  lines->setCurrentIndex(line);
  auto* ordem = child<QLineEdit>(window, "edtProducao");
  ordem->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(ordem, order.table);

  qApp->installEventFilter(&watcher);
  QTest::mouseClick(child<QAbstractButton>(window, "B_Visualiza"), Qt::LeftButton);  // returns with the preview
  qApp->removeEventFilter(&watcher);
  if (watcher.milliseconds < 0) throw std::runtime_error("the preview painted no page");
  window->close();
  return watcher.milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const QString db = bench::demoDatabase(quick ? 50000 : 1000000, false);
  const bench::DemoOrder order = bench::typicalOrder(db);
  if (order.table.isEmpty()) {
    std::fprintf(stderr, "no production order with weighings\n");
    return 1;
  }

  // The host's account and settings: the demo account, no user settings file.
  QTemporaryDir config;
  QProcessEnvironment account;
  bench::addDemoAccount(account);
  for (const QString& name : account.keys()) qputenv(name.toLatin1().constData(), account.value(name).toUtf8());
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

  std::vector<double> runs;
  try {
    host::runModuleSession(RASTREIO_MODULE_LIBRARY, db, order.company, [&](host::ModuleLibrary& module) {
      for (int i = 0; i < 3; ++i) runs.push_back(oneCall(module, order));
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_host_first_page: %s\n", e.what());
    return 1;
  }
  std::printf("host_to_first_page_ms_cold: %.0f ms\n", runs[0]);
  std::sort(runs.begin(), runs.end());
  std::printf("host_to_first_page_ms: %.0f ms\n", runs[1]);
  return 0;
}
