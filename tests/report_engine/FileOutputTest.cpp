// Files the engine writes (PDF, archive) replace the user's file only when
// the run completes; an archive is never printed onto itself, under any name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "report_engine/Archive.h"
#include "report_engine/PrintDialog.h"
#include "report_engine/ViewerDocument.h"
#include "tests/report_engine/ReportFixture.h"
#include "tests/support/PdfStructure.h"
#include "tests/support/RecordingUi.h"

using namespace report;
using rpt_test::ReportFixture;

namespace {

const QByteArray kPrevious = "the report printed last week\n";

// A file that cannot be opened reads as empty, so a lost file fails the comparison with kPrevious.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Returns nothing because ASSERT_TRUE leaves with a plain return, which a function with a result
// would not compile.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

mode_t modeOf(const QString& path) {
  // Zeroed so that a path stat cannot read gives mode 0, which matches no mode expected below.
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  // Drops the file type and keeps the permission bits: a regular file's 0100640 becomes 0640.
  return st.st_mode & 07777;
}

// Five product groups, a page or more each.
struct FivePages : ReportFixture {
  FivePages() {
    for (int g = 0; g < 5; ++g) addGroup(QString(QChar('A' + g)), 14);
  }
  // The third group's footer fails with `failure`, pages 1 and 2 written.
  template <class E>
  void failAtThirdGroup(E failure) {
    // The callback runs after this method has returned, so it holds the counter through a shared
    // pointer; a captured reference to a local would dangle.
    auto footers = std::make_shared<int>(0);
    group->footer().beforePrint = [footers, failure](Band&) {
      if (++*footers == 3) throw failure;
    };
  }
};

}  // namespace

TEST(FileOutput, AFailedOrCancelledRunLeavesThePreviousFileAsItWas) {
  struct Case {
    const char* what;
    bool archive;
    bool cancel;
  } cases[] = {
      {"PDF, failure", false, false},
      {"PDF, cancelled", false, true},
      {"archive, failure", true, false},
      {"archive, cancelled", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so the listing below can demand exactly one entry.
    QTemporaryDir dir;
    const QString path = dir.filePath(c.archive ? "r.raf" : "r.pdf");
    writeBytes(path, kPrevious);
    // The footer hook and its count stay with the report, so each case builds its own.
    FivePages fx;
    if (c.cancel) fx.failAtThirdGroup(platform::SilentAbort());
    else fx.failAtThirdGroup(platform::Error("box query failed"));
    auto print = [&] { c.archive ? fx.report.printToArchive(path) : fx.report.printToPdf(path); };
    if (c.cancel) EXPECT_THROW(print(), platform::SilentAbort);
    else EXPECT_THROW(print(), platform::Error);
    EXPECT_EQ(fileBytes(path), kPrevious);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
  }
}

TEST(FileOutput, ACompletedRunReplacesTheFileKeepingItsPermissionsAndLinks) {
  QTemporaryDir dir;
  // The mask decides the mode of new files and belongs to the whole process, so it is fixed here
  // and put back at the end.
  const mode_t oldMask = ::umask(022);
  FivePages fx;
  const QString kept = dir.filePath("kept.pdf");
  writeBytes(kept, kPrevious);
  ::chmod(QFile::encodeName(kept).constData(), 0640);
  fx.report.printToPdf(kept);
  EXPECT_TRUE(testing_support::pdfStructureIsSound(kept));
  // A new file would get 0644 under this mask, so 0640 can only come from the file that was
  // replaced.
  EXPECT_EQ(modeOf(kept), 0640u);

  const QString fresh = dir.filePath("fresh.raf");
  fx.report.printToArchive(fresh);
  // With no earlier file the mask decides: 0666 without 022 is 0644.
  EXPECT_EQ(modeOf(fresh), 0644u);

  // Printing through a symbolic link replaces the file it names; the link stays.
  const QString link = dir.filePath("link.raf");
  // A symbolic link may name a file that does not exist yet; the next line creates it.
  ASSERT_TRUE(QFile::link(dir.filePath("target.raf"), link));
  writeBytes(dir.filePath("target.raf"), kPrevious);
  fx.report.printToArchive(link);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  // kPrevious is no archive, so reading five pages under the target's own name shows that the new
  // content went through the link.
  EXPECT_EQ(ArchiveReader(dir.filePath("target.raf")).pageCount(), 5);
  ::umask(oldMask);
}

// A symbolic link resolves to the archive's path, but a hard link is an equal second name with a
// path of its own. Comparing resolved paths would miss it, hence both cases.
TEST(ArchivePrinting, AnArchiveIsNotPrintedOntoAnotherNameOfItself) {
  struct Case {
    const char* what;
    bool hardLink;
    PrintDestination destination;
  } cases[] = {
      {"symbolic link, as PDF", false, PrintDestination::PdfFile},
      {"hard link, as archive", true, PrintDestination::Archive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString archive = dir.filePath("week.raf");
    const QString other = dir.filePath("other-name");
    FivePages fx;
    fx.report.printToArchive(archive);
    const QByteArray before = fileBytes(archive);
    // The system call is needed for the hard link, since QFile::link makes a symbolic one here.
    if (c.hardLink) ASSERT_EQ(::link(QFile::encodeName(archive).constData(), QFile::encodeName(other).constData()), 0);
    else ASSERT_TRUE(QFile::link(archive, other));

    testing_support::RecordingUi ui;
    // Queued before print() shows its dialog. Only the destination and file name change, the rest
    // stays as the dialog offered it; the reference cast throws if another kind of dialog appears.
    ui.answerNextModal([&](QDialog& d) {
      auto& dialog = dynamic_cast<PrintDialog&>(d);
      PrintChoice choice = dialog.choice();
      choice.destination = c.destination;
      choice.fileName = other;
      dialog.setChoice(choice);
      return QDialog::Accepted;
    });
    ArchiveDocument document(archive);
    try {
      document.print();
      ADD_FAILURE() << "printed onto itself";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "The archive cannot be printed onto itself");
    }
    // The refusal must come before anything is written: the bytes are unchanged, and the other
    // name still opens as the same five pages.
    EXPECT_EQ(fileBytes(archive), before);
    EXPECT_EQ(ArchiveReader(other).pageCount(), 5);
  }
}
