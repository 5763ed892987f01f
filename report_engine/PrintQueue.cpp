/*
 * Resolves a printer name to a queue that takes jobs, and reports a job that was refused.
 * printQueueFor picks the queue from Qt's list, then asks CUPS over IPP whether it accepts jobs;
 * checkJobAccepted belongs after printing and reads the status CUPS keeps for the thread. Failures
 * surface as platform::Error.
 */
#include "report_engine/PrintQueue.h"

#include <QPrinterInfo>
#include <QStringList>
#include <cups/cups.h>

#include "platform/Errors.h"
#include "platform/QuotedText.h"

namespace report {
namespace {

// Used only to choose the message when the printer list is empty, since an empty list does not
// tell an unreachable spooler from one with no queues. The connection attempt gives up after 5000
// ms.
bool spoolerReachable() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

// Why a queue is not accepting jobs, as its administrator put it (empty when
// it is accepting them, or when the spooler does not say).
QString notAcceptingReason(const QString& queue) {
  // A name may carry a CUPS instance after a slash; the URI takes the queue alone: "office/draft"
  // gives /printers/office.
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue.section(QLatin1Char('/'), 0, 0).toUtf8().constData());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");  // frees the request
  QString reason;
  // Without a response the lookup finds nothing and the reason stays empty: the queue then counts
  // as accepting.
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting && !ippGetBoolean(accepting, 0)) {
    ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    // An empty result means accepting, so a refusing queue without a message needs a text of its
    // own.
    reason = text && *text ? QString::fromUtf8(text) : QStringLiteral("no reason given");
  }
  ippDelete(response);
  return reason;
}

}  // namespace

QString printQueueFor(const QString& name) {
  const QStringList queues = QPrinterInfo::availablePrinterNames();
  if (queues.isEmpty()) {
    throw platform::Error(spoolerReachable()
                              ? QStringLiteral("No printer is installed")
                              : QStringLiteral("No printer is available: the print spooler cannot be reached"));
  }
  QString queue;
  if (name.trimmed().isEmpty() || name.trimmed().compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
    queue = QPrinterInfo::defaultPrinterName();
    if (queue.isEmpty()) throw platform::Error(QStringLiteral("No default printer is set"));
  } else {
    // The spooler's queue names do not depend on letter case.
    for (const QString& q : queues)
      if (q.compare(name.trimmed(), Qt::CaseInsensitive) == 0) queue = q;
    if (queue.isEmpty()) throw platform::Error(QStringLiteral("The printer %1 does not exist").arg(platform::quoted(name)));
  }
  const QString reason = notAcceptingReason(queue);
  if (!reason.isEmpty())
    throw platform::Error(
        QStringLiteral("The printer %1 is not accepting jobs (%2)").arg(platform::quoted(queue), reason));
  return queue;
}

void checkJobAccepted(const QString& queue) {
  // IPP_STATUS_OK_EVENTS_COMPLETE is the highest of the success codes, so anything greater is a
  // failure. Another CUPS call on this thread in between would replace the status.
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw platform::Error(
        QStringLiteral("The printer %1 refused the job: %2")
            .arg(platform::quoted(queue), QString::fromUtf8(cupsLastErrorString())));
}

}  // namespace report
