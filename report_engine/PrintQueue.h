#pragma once
// The system's print queues, as the print spooler (CUPS) knows them: which
// queue a print goes to, and whether the spooler took the job. Qt's printer
// support submits the job when the painter ends, but neither tells about a
// queue it does not know (QPrinter quietly keeps its previous printer) nor
// about a job the spooler refused; these checks do.
#include <QString>

namespace report {

// The queue that printing to `name` uses: that queue (its letter case as the
// spooler lists it), or the system's default when `name` is empty or
// "Default" (any letter case). Throws platform::Error with a message for the
// user when no printer is installed (or the spooler cannot be reached), no
// queue has that name, no default is set, or the queue is not accepting jobs.
QString printQueueFor(const QString& name);

// Throws platform::Error when the spooler refused the job that Qt's printer
// support last handed to it from this thread (it keeps the spooler's answer
// per thread). Call it right after the painter on the printer has ended.
void checkJobAccepted(const QString& queue);

}  // namespace report
