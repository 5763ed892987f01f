#pragma once
// What rastreio export, rastreio conferencia and rastreio recall share:
// option values and the refusal of filters by the module's checks.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "host/CommandLine.h"
#include "platform/Errors.h"

namespace host {

// A filter that the module's checks refused: its message is the user's.
class RefusedFilter : public platform::Error {
 public:
  using platform::Error::Error;
};

inline double numberOption(const QString& option, const QString& value) {
  bool ok = false;
  const double n = value.trimmed().toDouble(&ok);
  if (!ok) throw platform::Error(QStringLiteral("%1 needs a number").arg(option));
  return n;
}

// The module's file format number: pdf 0, archive 1, csv 2, xlsx 3.
inline std::int32_t formatOption(const QString& value) {
  if (value == "pdf") return 0;
  if (value == "archive") return 1;
  if (value == "csv") return 2;
  if (value == "xlsx") return 3;
  throw platform::Error(QStringLiteral("--format is pdf, archive, csv or xlsx"));
}

// A period option "DD/MM/YYYY:DD/MM/YYYY" split into its first and last day.
// Either day may be missing or wrong: the module's check names it.
inline void periodOption(const QString& period, std::optional<QByteArray>& first, std::optional<QByteArray>& last) {
  const qsizetype colon = period.indexOf(QLatin1Char(':'));
  first = (colon < 0 ? period : period.left(colon)).toUtf8();
  last = (colon < 0 ? QString() : period.mid(colon + 1)).toUtf8();
}

// The module's number for printing to the queue named in place of the file.
constexpr std::int32_t kPrintFormat = 4;

// A text option as the module takes it: its UTF-8 text, or nothing when the
// option is not given.
inline std::optional<QByteArray> textOption(const Arguments& args, const char* option) {
  if (!args.has(option)) return std::nullopt;
  return args.value(option).toUtf8();
}

// An optional text argument: null when the option was absent.
inline const char* orNull(const std::optional<QByteArray>& text) { return text ? text->constData() : nullptr; }

// The traceability report's filters as the module's exports take them
// (kLinhaOption ... kCaixaOption of CommonOptions.h).
struct ReportFilters {
  std::optional<double> linha;  // required: the command says so when missing
  double ordem = 0;
  std::optional<QByteArray> inicial, final_, abate, caixa;
};

// Reads them; throws platform::Error when a number option holds no number.
inline ReportFilters reportFilters(const Arguments& args) {
  ReportFilters f;
  if (args.has("--linha")) f.linha = numberOption("--linha", args.value("--linha"));
  if (args.has("--ordem")) f.ordem = numberOption("--ordem", args.value("--ordem"));
  if (args.has("--periodo")) periodOption(args.value("--periodo"), f.inicial, f.final_);
  f.abate = textOption(args, "--abate");
  f.caixa = textOption(args, "--caixa");
  return f;
}

}  // namespace host
