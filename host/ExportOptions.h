#pragma once
// What rastreio export, rastreio conferencia and rastreio recall share:
// option values, the call of an export of the report's filters, and how a
// run ends (the refusal of filters by the module's checks included).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "host/CommandLine.h"
#include "host/ModuleLibrary.h"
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

// Calls one of the module's exports that take the report's filters
// (`entrada` names it; `exporta` is null when the module lacks it) with the
// file (or queue) and the format: a refused filter throws RefusedFilter with
// the module's message, another failure platform::Error.
inline void callReportExport(ModuleLibrary& module, ModuleLibrary::ExportFn exporta, const char* entrada,
                             const ReportFilters& f, const QByteArray& file, std::int32_t format) {
  if (!exporta) throw platform::Error(QStringLiteral("The module has no entry point %1").arg(entrada));
  const std::int32_t result = exporta(f.linha.value_or(0), f.ordem, orNull(f.inicial), orNull(f.final_),
                                      orNull(f.abate), orNull(f.caixa), file.constData(), format);
  if (result == 1) throw RefusedFilter(module.lastFailure());
  module.checkLastCall(entrada);
}

// Runs an export's module session and gives the exit status: 0 when it
// ran; 1 with a refused filter's message alone, or any other error after
// "rastreio COMMAND: ", on standard error.
inline int exportStatus(const char* command, const std::function<void()>& session) {
  try {
    session();
    return 0;
  } catch (const RefusedFilter& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio %s: %s\n", command, e.what());
    return 1;
  }
}

}  // namespace host
