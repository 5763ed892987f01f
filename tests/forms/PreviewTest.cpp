// The preview window over a small report of twelve pages, driven by real
// keys, clicks and focus while it is shown modally.
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QWheelEvent>

#include "controls/NumEdit.h"
#include "forms/FindBar.h"
#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "platform/Errors.h"
#include "report_engine/PageViewer.h"
#include "tests/forms/FormsFixture.h"
#include "tests/report_engine/ReportFixture.h"
#include "tests/support/RecordingUi.h"

using report::PageViewer;

namespace {

// One-page groups of fourteen rows: twelve by default, A to L, with rows
// named A1..A14, B1..B14, ... (past Z the groups are named G27, G28, ...).
struct Preview : rpt_test::ReportFixture {
  // Member order matters here. Members are built from top to bottom and destroyed the other way
  // round, so the recording UI exists before the window is made and is still there when the window
  // goes.
  testing_support::RecordingUi ui;
  std::unique_ptr<TCF_Preview7> window = std::make_unique<TCF_Preview7>();
  // Both references reach into the window object, so they must stay below `window`: placed above
  // it, they would dereference a pointer not yet initialised.
  TCF_Preview7& w = *window;
  PageViewer& viewer = *w.ppViewer1;

  explicit Preview(int groups = 12) {
    // Group 0 is A and group 25 is Z. Group 26 would give the character after Z, so from there on
    // the name is built from the number: g = 26 gives G27.
    for (int g = 0; g < groups; ++g) addGroup(g < 26 ? QString(QChar('A' + g)) : QStringLiteral("G%1").arg(g + 1), 14);
    // Pins the print time, so that nothing derived from it changes from one run of the tests to
    // the next.
    report.setFixedPrintTime(platform::DateTime(45000));
  }

  // Executes the preview; `steps` run once the window has the keyboard.
  void run(const std::function<void()>& steps) {
    // The answer has to be queued before Execute, which does not return until the modal showing is
    // over. `steps` therefore run inside that call, and capturing them by reference is sound
    // because they are done before run() returns. Returning Rejected ends the showing.
    ui.answerNextModal([&](QDialog& d) {
      // An EXPECT, since a fatal ASSERT needs a function returning void and this lambda returns an
      // int.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      steps();
      return int(QDialog::Rejected);
    });
    w.Execute(report);
  }

  QWidget* focus() const { return QApplication::focusWidget(); }
  // The focus is looked up anew for each key, so a key that moves the focus also redirects the
  // next one: Tab and then Ctrl+G sends the Ctrl+G to the zoom list.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focus(), k, mods); }

  // Picks a zoom item with the mouse from the list's popup.
  void chooseZoom(const QString& item) {
    // `item` must be the exact text of an entry, because findText gives -1 for anything else and
    // no valid index follows from it. The list is scrolled before the rectangle is read, since
    // visualRect is relative to the viewport and an entry scrolled out of view would lie outside
    // it. The click goes to the viewport, where item views take their mouse events.
    QComboBox& combo = *w.AdrockComboBox1;
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    const QModelIndex index = combo.model()->index(combo.findText(item), 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }
};

}  // namespace

TEST(Preview, OpensOnPageOneAtPageWidthGeneratedOnce) {
  Preview p;
  p.run([&] {
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
    EXPECT_TRUE(p.w.executed());
    // `reportEvents` goes up with each generation and is never reset between showings, which is
    // why the second run expects 2. Counting the pages in the background is a generation too, so
    // these steps must not wait in the event loop, or the count could start and raise the number.
    EXPECT_EQ(p.reportEvents, 1);
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    EXPECT_EQ(p.viewer.zoomSetting(), PageViewer::ZoomSetting::PageWidth);
    EXPECT_EQ(p.w.AdrockComboBox1->currentText(), QString::fromUtf8("Largura da Página"));
    EXPECT_EQ(p.w.NumEdit1->Value(), 1);
    EXPECT_TRUE(p.w.L_Status->text().startsWith(QString::fromUtf8("Página 1")));
    EXPECT_TRUE(p.w.isMaximized());
    // Leaving the field and coming back generates nothing more.
    p.key(Qt::Key_Tab);
    p.w.NumEdit1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(p.reportEvents, 1);
  });
  // A new showing generates anew.
  p.run([&] { EXPECT_EQ(p.reportEvents, 2); });
}

TEST(Preview, TypedPageNumberGoesToThePage) {
  const struct {
    Qt::Key key;
    bool focusStays;
  } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Tab, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    // A new preview for each key, so that the second case starts on page 1 again and cannot pass
    // on the page left by the first.
    Preview p;
    p.run([&] {
      // The digit has to replace the 1 already in the field. Were it merely added, the field would
      // read 13 or 31 instead of 3.
      QTest::keyClicks(p.w.NumEdit1, "3");
      p.key(c.key);
      EXPECT_EQ(p.viewer.absolutePageNo(), 3);
      EXPECT_EQ(p.w.NumEdit1->Value(), 3);
      EXPECT_EQ(p.w.NumEdit1->hasFocus(), c.focusStays);
    });
  }
}

TEST(Preview, PageKeysScrollAndTurnPagesAtTheEdges) {
  Preview p;
  p.run([&] {
    // At 150% the page is taller than the view, which the scrolling checks need. The lowest scroll
    // position is the range less the visible height: a range of 1500 in a view of 600 would give
    // 900.
    p.viewer.setZoomPercentage(150);
    const int bottom = p.viewer.verticalRange() - p.viewer.clientHeight();
    // The first Page Down must stop short of the bottom. With ten lines or fewer to scroll it
    // would land on the edge, and the steps below could not tell scrolling from turning the page.
    ASSERT_GT(bottom, 10 * p.viewer.verticalLineIncrement());
    p.key(Qt::Key_PageDown);  // inside the page: ten lines down
    EXPECT_EQ(p.viewer.verticalPosition(), 10 * p.viewer.verticalLineIncrement());
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    p.key(Qt::Key_End);
    EXPECT_EQ(p.viewer.verticalPosition(), bottom);
    p.key(Qt::Key_PageDown);  // at the bottom: the top of the next page
    EXPECT_EQ(p.viewer.absolutePageNo(), 2);
    EXPECT_EQ(p.viewer.verticalPosition(), 0);
    EXPECT_EQ(p.w.NumEdit1->Value(), 2);
    p.key(Qt::Key_PageUp);  // at the top: the bottom of the prior page
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    EXPECT_EQ(p.viewer.verticalPosition(), bottom);
    p.key(Qt::Key_Up);
    EXPECT_EQ(p.viewer.verticalPosition(), bottom - p.viewer.verticalLineIncrement());
    p.key(Qt::Key_Home);
    EXPECT_EQ(p.viewer.verticalPosition(), 0);
    p.key(Qt::Key_Right);
    EXPECT_EQ(p.viewer.horizontalPosition(), p.viewer.horizontalLineIncrement());
  });
}

TEST(Preview, CtrlEndGoesToTheLastPageCtrlShiftEndScrollsOnly) {
  Preview p;
  p.run([&] {
    p.viewer.setZoomPercentage(150);
    // The scroll-only combination comes first, while page 1 is showing, so that a wrong page
    // change is visible. After Ctrl+End the page could not move any further forward.
    p.key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    EXPECT_EQ(p.viewer.verticalPosition(), p.viewer.verticalRange() - p.viewer.clientHeight());
    p.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(p.viewer.absolutePageNo(), 12);
    EXPECT_EQ(p.w.NumEdit1->Value(), 12);
    EXPECT_TRUE(p.w.L_Status->text().contains("12 de 12"));
    p.key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
  });
}

TEST(Preview, TamanhoNormalIsOneHundredPercent) {
  Preview p;
  p.run([&] {
    p.chooseZoom("Tamanho Normal");
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
    // Taken as the scale that the later choices are measured against. Half of it is compared with
    // a tolerance because it comes from a division, while choosing 100% must give exactly the same
    // number again.
    const double normal = p.viewer.pixelsPerMm();
    EXPECT_EQ(p.viewer.zoomPercentage(), 100);
    p.chooseZoom("50%");
    EXPECT_NEAR(p.viewer.pixelsPerMm(), normal / 2, 1e-9);
    p.chooseZoom("100%");
    EXPECT_EQ(p.viewer.pixelsPerMm(), normal);
    p.chooseZoom(QString::fromUtf8("Página Inteira"));
    EXPECT_EQ(p.viewer.zoomSetting(), PageViewer::ZoomSetting::WholePage);
  });
}

TEST(Preview, WheelZoomShowsInTheZoomList) {
  Preview p;
  p.run([&] {
    p.chooseZoom("100%");
    // Sends the wheel event straight to the middle of the viewport, the widget of a scroll area
    // that receives wheel input. Qt reports one notch of an ordinary wheel as an angle delta of
    // 120, so `notches` = 1 is one step of zooming in.
    auto ctrlWheel = [&](int notches) {
      QWidget* area = p.viewer.viewport();
      const QPointF at(area->width() / 2.0, area->height() / 2.0);
      QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(area, &wheel);
    };
    ctrlWheel(1);  // 125%: not in the list
    EXPECT_EQ(p.viewer.zoomPercentage(), 125);
    EXPECT_EQ(p.w.AdrockComboBox1->currentIndex(), -1);
    // The second notch goes from 125 to 150, which is an entry again, so the list has to find its
    // way back from having nothing selected.
    ctrlWheel(1);
    EXPECT_EQ(p.w.AdrockComboBox1->currentText(), "150%");
  });
}

TEST(Preview, EscClosesFromAnyControl) {
  for (int control = 0; control < 2; ++control) {
    Preview p;
    // The cast is needed because the two branches are pointers to different widget classes, and
    // the conditional operator finds no common type for them by itself. Each control gets its own
    // preview, since Esc closes the window.
    QWidget* target = control == 0 ? static_cast<QWidget*>(p.w.NumEdit1) : p.w.AdrockComboBox1;
    p.run([&] {
      target->setFocus(Qt::TabFocusReason);
      p.key(Qt::Key_Escape);
      EXPECT_FALSE(p.w.isVisible()) << target->objectName().toStdString();
    });
  }
}

TEST(Preview, MenuShortcutsWorkWhereverTheFocusIs) {
  Preview p;
  p.run([&] {
    p.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.focus(), p.w.AdrockComboBox1);
    p.key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
    EXPECT_EQ(p.ui.beeps, 0);  // Ctrl+Z never reached the numeric edit's filter
    p.key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(p.ui.modalTitles.back(), "Imprimir");
    EXPECT_TRUE(p.w.isVisible());
  });
}

TEST(Preview, CountsThePagesWhileTheUserReads) {
  Preview p;
  p.run([&] {
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    // The counting advances while events are processed, and qWaitFor processes them until the
    // count is known or five seconds have passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.viewer.pageCountKnown(); }, 5000));
    EXPECT_EQ(p.w.L_Status->text(), QString::fromUtf8("Página 1 de 12"));
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    // The count is a generation of its own, which keeps no page: the pages
    // shown are still those of the first, made as they are asked for.
    EXPECT_EQ(p.reportEvents, 2);
    p.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(p.viewer.absolutePageNo(), 12);
    EXPECT_EQ(p.reportEvents, 2);
  });
}

TEST(Preview, GenerationErrorsShowTheErrorBoxAndKeepTheWindowOpen) {
  Preview p;
  // Group E is the fifth and every group fills one page, so A to D give four complete pages and
  // row E3 fails while page 5 is being made. That is where the 4 below comes from, both as the
  // page count and as the page that Ctrl+End reaches.
  p.report.findBand("detail")->beforePrint = [&](report::Band&) {
    if (p.data.value("NOME").toText() == "E3") throw platform::Error("falha no evento");
  };
  p.run([&] {
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    // Met while counting the pages, or on the way to page 9: shown once.
    QTest::keyClicks(p.w.NumEdit1, "9");
    p.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.ui.messages.empty(); }, 5000));
    // Fatal, because the next line reads the first message. The size is checked again after
    // Ctrl+End, when asking for the last page must not bring up the same error a second time.
    ASSERT_EQ(p.ui.messages.size(), 1u);
    EXPECT_EQ(p.ui.messages[0].text, "falha no evento");
    EXPECT_TRUE(p.w.isVisible());
    // The pages made before the error stay.
    EXPECT_EQ(p.viewer.pageCount(), 4);
    p.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(p.viewer.absolutePageNo(), 4);
    EXPECT_EQ(p.ui.messages.size(), 1u);
  });
}

TEST(Preview, FindShowsTheTextOnItsPageAndSaysWhenItIsNowhere) {
  Preview p;
  p.run([&] {
    p.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(p.focus(), p.w.findBar->field());
    // Typed in small letters although the row is named G5, so the search has to ignore case. Only
    // one row of the group contains that text, hence the single hit expected on the page.
    QTest::keyClicks(p.focus(), "g5");  // row G5 stands on page 7
    p.key(Qt::Key_Return);
    EXPECT_EQ(p.viewer.absolutePageNo(), 7);
    EXPECT_EQ(p.w.NumEdit1->Value(), 7);
    ASSERT_TRUE(p.viewer.currentHit());
    EXPECT_EQ(p.viewer.currentHit()->page, 7);
    EXPECT_EQ(p.viewer.pageHits().size(), 1u);
    EXPECT_EQ(p.w.findBar->message(), "");
    EXPECT_TRUE(p.w.L_Status->text().startsWith(QString::fromUtf8("Página 7")));

    // Selecting the old text lets the typing replace it; otherwise the search would be for both
    // texts run together.
    p.w.findBar->field()->selectAll();
    QTest::keyClicks(p.focus(), "nenhures");
    p.key(Qt::Key_Return);
    EXPECT_EQ(p.viewer.absolutePageNo(), 7);
    EXPECT_TRUE(p.w.findBar->message().contains(QString::fromUtf8("não foi encontrado")));

    // Enter steps forwards, Shift+Enter back; the page header is on every page.
    p.w.findBar->field()->selectAll();
    QTest::keyClicks(p.focus(), "HDR");
    p.key(Qt::Key_Return);
    // The search begins on the page being shown, so the first Enter finds the header of page 7
    // itself. The second goes on to page 8, and Shift+Enter returns to 7.
    EXPECT_EQ(p.viewer.absolutePageNo(), 7);
    p.key(Qt::Key_Return);
    EXPECT_EQ(p.viewer.absolutePageNo(), 8);
    p.key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(p.viewer.absolutePageNo(), 7);
    EXPECT_EQ(p.w.findBar->message(), "");
    // The window's keys still work from the find field.
    p.key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
  });
}

TEST(Preview, PageNumberThatIsNoWholeNumberIsAConversionError) {
  Preview p;
  p.run([&] {
    // All digits, yet above 2147483647, the largest 32-bit integer, so the text gets into the
    // field and fails only when it is converted. The message quotes just the pasted digits, which
    // shows that they replaced the 1.
    QGuiApplication::clipboard()->setText("99999999999");
    p.key(Qt::Key_V, Qt::ControlModifier);
    p.key(Qt::Key_Return);
    ASSERT_EQ(p.ui.messages.size(), 1u);
    EXPECT_EQ(p.ui.messages[0].text, "'99999999999' is not a valid integer value");
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
  });
}

TEST(Preview, RowsFileKindFollowsTheExtensionElseTheFilter) {
  const QString xlsx = QStringLiteral("Planilha XLSX (*.xlsx)");
  const QString csv = QStringLiteral("Planilha CSV (*.csv)");
  // A known extension decides the kind in either letter case and leaves the path as it is,
  // whatever the filter says. Otherwise the extension of the filter is appended, even after a
  // foreign one: linhas.txt with the CSV filter becomes linhas.txt.csv. Without a filter the kind
  // is XLSX.
  const struct {
    const char* chosen;
    QString filter;
    const char* path;
    RowsFileKind kind;
  } cases[] = {
      {"/d/linhas.csv", xlsx, "/d/linhas.csv", RowsFileKind::Csv},
      {"/d/linhas.XLSX", csv, "/d/linhas.XLSX", RowsFileKind::Xlsx},
      {"/d/linhas", csv, "/d/linhas.csv", RowsFileKind::Csv},
      {"/d/linhas", xlsx, "/d/linhas.xlsx", RowsFileKind::Xlsx},
      {"/d/linhas.txt", csv, "/d/linhas.txt.csv", RowsFileKind::Csv},
      {"/d/linhas", QString(), "/d/linhas.xlsx", RowsFileKind::Xlsx},
  };
  for (const auto& c : cases) {
    const RowsFileChoice got = rowsFileFor(c.chosen, c.filter);
    EXPECT_EQ(got.path, c.path) << c.chosen;
    EXPECT_EQ(got.kind, c.kind) << c.chosen;
  }
}

TEST(Preview, SpreadsheetAndGroupingEntriesShowOnlyWhenTheWindowGivesThem) {
  Preview p;
  EXPECT_FALSE(p.w.Exportarplanilha1->isVisible());
  EXPECT_FALSE(p.w.Agruparporproduto1->isVisible());
  p.run([&] {
    // clickMenuEntry also returns false when no menu opens at all. The successful click on
    // Irparapgina1 afterwards rules that out, so the two refusals do mean hidden entries. The
    // helper closes the menu on a refusal, which leaves the window free for the next right click.
    EXPECT_FALSE(forms_test::clickMenuEntry(*p.w.ppViewer1, QPoint(200, 200), p.w.Exportarplanilha1));
    EXPECT_FALSE(forms_test::clickMenuEntry(*p.w.ppViewer1, QPoint(200, 200), p.w.Agruparporproduto1));
    // The other entries are there.
    EXPECT_TRUE(forms_test::clickMenuEntry(*p.w.ppViewer1, QPoint(200, 200), p.w.Irparapgina1));
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
  });
  EXPECT_TRUE(p.ui.saveFileQuestions.empty());
}

TEST(Preview, SpreadsheetEntryAsksForTheFileAndHandsItToTheWriter) {
  Preview p;
  std::vector<std::pair<QString, RowsFileKind>> written;
  p.w.setRowsWriter([&](const QString& path, RowsFileKind kind) {
    if (path.contains("falha")) throw platform::Error("Cannot write the file " + path + ": disco cheio");
    written.push_back({path, kind});
  });
  // The answers are used in order, one for each click. The first has no extension and takes .csv
  // from its filter, the second never reaches the writer, and the third makes the writer throw. So
  // three questions lead to one file written and one error message.
  p.ui.answerNextSaveFile("/tmp/linhas", QStringLiteral("Planilha CSV (*.csv)"));
  p.ui.answerNextSaveFile("");  // cancelled
  p.ui.answerNextSaveFile("/tmp/falha.xlsx");
  p.run([&] {
    // A failed ASSERT here leaves only the steps: the showing still ends normally and the checks
    // after run() are still made.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(forms_test::clickMenuEntry(*p.w.ppViewer1, QPoint(200, 200), p.w.Exportarplanilha1)) << i;
    EXPECT_TRUE(p.w.isVisible());
  });
  ASSERT_EQ(p.ui.saveFileQuestions.size(), 3u);
  EXPECT_EQ(p.ui.saveFileQuestions[0].caption, "Exportar planilha");
  EXPECT_EQ(p.ui.saveFileQuestions[0].filters,
            QStringList({"Planilha XLSX (*.xlsx)", "Planilha CSV (*.csv)"}));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, "/tmp/linhas.csv");
  EXPECT_EQ(written[0].second, RowsFileKind::Csv);
  // The failure shows in the error box; the cursor is back to normal.
  ASSERT_EQ(p.ui.messages.size(), 1u);
  EXPECT_EQ(p.ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_EQ(p.ui.messages[0].text, "Cannot write the file /tmp/falha.xlsx: disco cheio");
  EXPECT_EQ(p.ui.currentCursor(), platform::CursorShape::Default);
}

TEST(Preview, PagesAreNotCountedBehindADialogOverTheWindow) {
  // Two thousand one-page groups keep the counting busy long enough for the dialog to open in the
  // middle of it. With the usual twelve it could be finished before.
  Preview p(2000);
  p.run([&] {
    // Counting has begun and has pages left when the print dialog opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.viewer.pageCount() > 1; }, 5000));
    int counted = 0;
    p.ui.answerNextModal([&](QDialog& d) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      counted = p.viewer.pageCount();
      EXPECT_FALSE(p.viewer.pageCountKnown());
      // The wait processes events, so counting would go on during it if the dialog did not hold it
      // back.
      QTest::qWait(300);
      EXPECT_EQ(p.viewer.pageCount(), counted);
      return int(QDialog::Rejected);
    });
    // The key press returns only after the dialog has been answered, so `counted` is already set
    // when it is compared below.
    p.key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(p.ui.modalTitles.back(), "Imprimir");
    // Once the dialog has gone the counting goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.viewer.pageCount() > counted; }, 5000));
  });
}

TEST(Preview, AFailedFirstGenerationIsTriedAgainWhenThePageFieldIsEnteredAgain) {
  Preview p;
  int failures = 1;
  // The handler counts before it can throw, so the failed attempt is number 1 and the retry number
  // 2. `failures` drops to zero on the first call, which lets every later generation through.
  p.report.beforePrint = [&](report::Report&) {
    ++p.reportEvents;
    if (failures > 0) {
      --failures;
      throw platform::Error("banco fora do ar");
    }
  };
  p.run([&] {
    ASSERT_EQ(p.ui.messages.size(), 1u);
    EXPECT_EQ(p.ui.messages[0].text, "banco fora do ar");
    EXPECT_FALSE(p.w.executed());
    EXPECT_EQ(p.viewer.absolutePageNo(), 0);
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
    p.key(Qt::Key_Tab);  // to the zoom list, and back
    p.key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(p.focus(), p.w.NumEdit1);
    EXPECT_TRUE(p.w.executed());
    EXPECT_EQ(p.reportEvents, 2);
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    // Generated now: entering again generates nothing more.
    p.key(Qt::Key_Tab);
    p.key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(p.reportEvents, 2);
  });
}

TEST(Preview, EscInTheFindFieldClosesTheFindBarFirst) {
  Preview p;
  p.run([&] {
    p.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(p.focus(), p.w.findBar->field());
    QTest::keyClicks(p.focus(), "g5");
    p.key(Qt::Key_Return);
    // Makes sure there is a hit to clear, so that the empty list after Esc means something.
    ASSERT_EQ(p.viewer.pageHits().size(), 1u);
    p.key(Qt::Key_Escape);
    EXPECT_TRUE(p.w.isVisible());
    EXPECT_FALSE(p.w.findBar->isVisible());
    EXPECT_TRUE(p.viewer.pageHits().empty());
    EXPECT_EQ(p.focus(), p.w.NumEdit1);  // back where it was before the search
    p.key(Qt::Key_Escape);
    EXPECT_FALSE(p.w.isVisible());
  });
}

TEST(Preview, TheStatusLineIsAsWideAsTheWindowAndMarksATextCutShort) {
  Preview p;
  // The path is 5 + 12 × 21 + 10 = 267 characters long, far more than a window 400 pixels wide can
  // show, while its end stays recognisable.
  QString path = QStringLiteral("/tmp/") + QString("planilhas-da-desossa/").repeated(12) + "linhas.csv";
  p.w.setRowsWriter([](const QString&, RowsFileKind) {});
  p.ui.answerNextSaveFile(path);
  const QString said = QStringLiteral("Planilha gravada em ") + path;
  p.run([&] {
    // The preview opens maximised, so it is put back to a normal window before being given a size.
    // The width is measured in the label's own font, with 60 pixels to spare, so the check does
    // not depend on the fonts installed.
    p.w.showNormal();
    p.w.resize(p.w.L_Status->fontMetrics().horizontalAdvance(said) + 60, 500);
    ASSERT_TRUE(forms_test::clickMenuEntry(*p.w.ppViewer1, QPoint(100, 100), p.w.Exportarplanilha1));
    EXPECT_EQ(p.w.L_Status->text(), said);
    EXPECT_GE(p.w.L_Status->width(), p.w.L_Status->fontMetrics().horizontalAdvance(said));
    // Narrower than the text: cut in the middle, the whole text in the tooltip.
    p.w.resize(400, 500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.L_Status->text() != said; }, 2000));
    EXPECT_TRUE(p.w.L_Status->text().contains(QString::fromUtf8("…")));
    EXPECT_TRUE(p.w.L_Status->text().startsWith("Planilha gravada"));
    EXPECT_TRUE(p.w.L_Status->text().endsWith("linhas.csv"));
    EXPECT_EQ(p.w.L_Status->toolTip(), said);
  });
}

namespace {

// Whether the page field shows its text whole. With the focus the edit
// shows the text as typed, scrolled when it does not fit: its edges then
// stand inside the text. Without the focus the control paints the number,
// cut at its edges when it does not fit: ink of it touches them.
bool showsItsTextWhole(TNumEdit& field) {
  const QImage image = field.grab().toImage();  // as drawn now (the edit scrolls as it paints)
  const int middle = field.height() / 2;
  // The two points lie three pixels inside the left and right edges. The text is whole when the
  // left one maps to the position before the first character and the right one to the position
  // after the last. A scrolled text gives more than 0 on the left or less than its length on the
  // right.
  if (field.hasFocus())
    return field.cursorPositionAt(QPoint(3, middle)) == 0 &&
           field.cursorPositionAt(QPoint(field.width() - 4, middle)) == field.text().size();
  const int inset = 3;
  // -1 stands for no ink found, so a blank field fails the test at the end. The scan leaves out a
  // border of `inset` pixels on every side, which keeps the frame from being taken for digits.
  int first = -1, last = -1;
  for (int x = inset; x < image.width() - inset; ++x)
    for (int y = inset; y < image.height() - inset; ++y)
      if (qGray(image.pixel(x, y)) < 60) {
        // One dark pixel is enough for a column, so the scan goes on to the next. `first` keeps
        // the leftmost such column and `last` ends up as the rightmost.
        if (first < 0) first = x;
        last = x;
        break;
      }
  // At least one clear column is required on both sides. In an image 34 pixels wide the scan
  // covers columns 3 to 30, so ink from 4 to 29 passes and ink in column 3 or 30 counts as cut.
  return first > inset && last >= 0 && last < image.width() - inset - 1;
}

}  // namespace

TEST(Preview, ThePageFieldShowsPageNumbersOfEveryLengthWhole) {
  Preview p;
  p.run([&] {
    // The number as the page change writes it, with and without the focus.
    for (double page : {7.0, 9999.0, 10213.0, 1234567.0}) {
      SCOPED_TRACE(page);
      p.w.NumEdit1->setFocus(Qt::TabFocusReason);
      p.w.NumEdit1->SetValue(page);
      EXPECT_TRUE(showsItsTextWhole(*p.w.NumEdit1));  // as typed
      p.w.AdrockComboBox1->setFocus(Qt::TabFocusReason);
      p.w.NumEdit1->SetValue(page);
      EXPECT_TRUE(showsItsTextWhole(*p.w.NumEdit1));  // painted with its separators
      // The paging buttons stay beside the field, inside their panel.
      EXPECT_GE(p.w.SpeedButton5->x(), p.w.NumEdit1->geometry().right());
      EXPECT_LE(p.w.SpeedButton6->geometry().right(), p.w.Panel2->width());
      EXPECT_GE(p.w.Panel3->x(), p.w.Panel2->geometry().right());
    }
    // A short number keeps the field at its usual width.
    p.w.NumEdit1->SetValue(12);
    // Checked after the seven-digit number, so the field must have shrunk again and not just never
    // grown.
    EXPECT_EQ(p.w.NumEdit1->width(), 34);
  });
}

TEST(Preview, ThePagingButtonsGoToTheFirstPriorNextAndLastPage) {
  Preview p;
  p.run([&] {
    // Each row starts from the page the one before it reached, 1 → 12 → 11 → 10 → 11 → 1 → 2, so
    // the rows cannot be reordered without changing the expected pages.
    const struct {
      forms::SpeedButton* botao;
      const char* dica;
      int pagina;  // after the click
    } cliques[] = {
        {p.w.SpeedButton6, "Última página", 12},  {p.w.SpeedButton4, "Página anterior", 11},
        {p.w.SpeedButton4, "Página anterior", 10}, {p.w.SpeedButton5, "Próxima página", 11},
        {p.w.SpeedButton3, "Primeira página", 1},  {p.w.SpeedButton5, "Próxima página", 2},
    };
    for (const auto& c : cliques) {
      SCOPED_TRACE(c.dica);
      EXPECT_EQ(c.botao->toolTip(), QString::fromUtf8(c.dica));
      QTest::mouseClick(c.botao, Qt::LeftButton);
      EXPECT_EQ(p.viewer.absolutePageNo(), c.pagina);
      EXPECT_EQ(p.w.NumEdit1->Value(), c.pagina);
    }
  });
}

TEST(Preview, PageUpInsideAPageLeftAndDownScrollByTheirSteps) {
  Preview p;
  p.run([&] {
    p.viewer.setZoomPercentage(150);
    const int linha = p.viewer.verticalLineIncrement();
    p.key(Qt::Key_End);
    const int fundo = p.viewer.verticalPosition();
    // Page Up must not reach the top, or the distance scrolled would be less than ten lines. From
    // the bottom it goes up ten and Down gives one back, which leaves nine.
    ASSERT_GT(fundo, 10 * linha);
    p.key(Qt::Key_PageUp);  // not at the top: ten lines up, the same page
    EXPECT_EQ(p.viewer.verticalPosition(), fundo - 10 * linha);
    EXPECT_EQ(p.viewer.absolutePageNo(), 1);
    p.key(Qt::Key_Down);
    EXPECT_EQ(p.viewer.verticalPosition(), fundo - 9 * linha);
    p.key(Qt::Key_Right);
    p.key(Qt::Key_Right);
    p.key(Qt::Key_Left);
    EXPECT_EQ(p.viewer.horizontalPosition(), p.viewer.horizontalLineIncrement());
  });
}

TEST(Preview, EveryZoomItemSetsItsZoom) {
  using Zoom = PageViewer::ZoomSetting;
  // The table gives both the expected order of the list and the result of each entry. The 0 of the
  // two fitting zooms is only a filler, as the percentage is compared for the percentage setting
  // alone.
  const struct {
    const char* item;
    Zoom setting;
    int percentage;  // for the percentage setting
  } items[] = {
      {"Largura da Página", Zoom::PageWidth, 0}, {"Página Inteira", Zoom::WholePage, 0},
      {"Tamanho Normal", Zoom::Percentage, 100}, {"10%", Zoom::Percentage, 10},
      {"25%", Zoom::Percentage, 25},             {"50%", Zoom::Percentage, 50},
      {"75%", Zoom::Percentage, 75},             {"100%", Zoom::Percentage, 100},
      {"150%", Zoom::Percentage, 150},
  };
  Preview p;
  p.run([&] {
    QStringList list;
    for (int i = 0; i < p.w.AdrockComboBox1->count(); ++i) list << p.w.AdrockComboBox1->itemText(i);
    QStringList expected;
    for (const auto& i : items) expected << QString::fromUtf8(i.item);
    EXPECT_EQ(list, expected);
    // Each chosen after another zoom, so that an item that did nothing shows.
    for (const auto& i : items) {
      SCOPED_TRACE(i.item);
      const QString item = QString::fromUtf8(i.item);
      p.chooseZoom(item == "150%" ? QString::fromUtf8("Largura da Página") : QStringLiteral("150%"));
      p.chooseZoom(item);
      EXPECT_EQ(p.viewer.zoomSetting(), i.setting);
      if (i.setting == Zoom::Percentage) {
        EXPECT_EQ(p.viewer.zoomPercentage(), i.percentage);
      }
      EXPECT_EQ(p.focus(), p.w.NumEdit1);
    }
  });
}

TEST(Preview, ThePopupMenusEntriesTheirOrderAndShortcuts) {
  Preview p;
  // The entries of the preview's own, in their order; others may stand
  // between them.
  const QStringList own = {"Imprime1", "N1", "Irparapgina1", "Zoom1", "N3", "Sair1"};
  QStringList entries;
  // Walks the menu itself, so the result has the menu's order and not that of `own`, and entries
  // not named there are passed over. A separator has no caption to compare and is written as a
  // dash.
  for (QAction* a : p.w.PopupMenu1->actions())
    if (own.contains(a->objectName()))
      entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + " " + a->shortcut().toString());
  EXPECT_EQ(entries, (QStringList{"Imprime Ctrl+P", "-", QString::fromUtf8("Ir para página ... Ctrl+G"), "Zoom Ctrl+Z",
                                  "-", "Sair Esc"}));
}

TEST(Preview, AltAndTheCaptionsLetterPrintOrClose) {
  // The temporary preview lives until the end of the whole expression, long enough for the tooltip
  // to be read. The window need not be shown for this.
  EXPECT_EQ(Preview().w.B_Imprime->toolTip(), QString::fromUtf8("Imprimir o relatório"));
  EXPECT_EQ(Preview().w.B_Sair->toolTip(), "Fechar a janela");
  Preview p;
  p.run([&] {
    // Printing is tried first, because the other letter closes the window. Both results are waited
    // for, so a button that acts a moment after the key press also passes.
    p.key(Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.ui.modalTitles.empty() && p.ui.modalTitles.back() == "Imprimir"; }, 2000));
    EXPECT_TRUE(p.w.isVisible());
    p.key(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.w.isVisible(); }, 2000));
  });
}
