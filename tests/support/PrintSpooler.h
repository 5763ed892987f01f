#pragma once
// A print spooler of the test's own, so that printing is tested through the
// real spooler: a private cupsd with its configuration, spool, cache, state
// and log folders under a temporary folder (reachable by the `lp` user, as
// which the spooler runs its filters and backends), listening only on a
// socket in that folder, with no authentication. Its queues take PDF, let
// the spooler's own filters make the copies, and hand each job to a backend
// of the fixture's, which writes the job's document as a PDF file into the
// folder together with the job's title.
//
// For its life the fixture points this process's printing (Qt's printer
// support and libcups alike) and every program it starts at the spooler
// (CUPS_SERVER); it stops the spooler and removes the folder at the end.
// Nothing of the machine's own spooler is read or changed.
//
// When cupsd cannot start (not installed, no permission), running() is false
// and error() says why; tests then skip with SKIP_WITHOUT_SPOOLER.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testing_support {

class PrintSpooler {
 public:
  PrintSpooler();
  ~PrintSpooler();
  PrintSpooler(const PrintSpooler&) = delete;
  PrintSpooler& operator=(const PrintSpooler&) = delete;

  bool running() const { return running_; }
  const QString& error() const { return error_; }
  // The spooler's socket, the value of CUPS_SERVER.
  QString server() const;

  // Adds a queue of A4 paper whose jobs become files; the first queue added
  // is the system's default unless another is made default. False (with
  // error()) when the spooler refused it.
  bool addQueue(const QString& name, bool makeDefault = false);
  // The queue stops accepting jobs, giving `reason`.
  bool rejectJobs(const QString& queue, const QString& reason);
  // The queue refuses every job of this user when it is submitted.
  bool denyCurrentUser(const QString& queue);

  struct Job {
    int id = 0;
    QString title;  // the job's title as the spooler gave it to the backend
    QString queue;
    QString pdf;    // the document the backend received
  };
  // The jobs written so far, in the order the spooler numbered them.
  std::vector<Job> writtenJobs() const;
  // Waits until `count` jobs are written (at most `timeoutMs`) and returns
  // the jobs written by then.
  std::vector<Job> waitForJobs(int count, int timeoutMs = 90000) const;
  // Every job the spooler knows of, in any state (completed ones included).
  int jobsKnown() const;
  // The spooler's error log (for failure messages).
  QString log() const;

 private:
  bool start();
  bool run(const QString& program, const QStringList& args);

  std::unique_ptr<QTemporaryDir> dir_;
  QProcess cupsd_;
  bool running_ = false;
  int queues_ = 0;
  QString error_;
  QByteArray previousServer_;
  bool hadServer_ = false;
};

// Reading a job's document back with poppler's tools: its text (pdftotext,
// pages separated by form feeds), its page count and its page size as
// pdfinfo gives them ("595 x 842 pts (A4)").
QString jobText(const PrintSpooler::Job& job);
int jobPages(const PrintSpooler::Job& job);
QString jobPageSize(const PrintSpooler::Job& job);

}  // namespace testing_support

// Skips the test (with the reason) when the private spooler is not running.
#define SKIP_WITHOUT_SPOOLER(spooler)                                                                 \
  if (!(spooler).running())                                                                          \
  GTEST_SKIP() << "The test's own print spooler (cupsd) could not start: " << qPrintable((spooler).error())
