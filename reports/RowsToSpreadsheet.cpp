#include "reports/RowsToSpreadsheet.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <vector>

#include "data_access/ClientDataSet.h"
#include "data_access/DataSet.h"
#include "data_access/Field.h"
#include "platform/DateTimeFormat.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "platform/OutputFile.h"

namespace reports {
namespace {

[[noreturn]] void falha(const QString& path, const QString& motivo) {
  throw platform::Error(QStringLiteral("Cannot write the file %1: %2").arg(path, motivo));
}

// Reads the rows to write, from the first. A client data set that holds all
// its rows is read by position without moving its current record: a
// preview may be generating pages from that record meanwhile. Any other
// data set is walked with its cursor.
class Linhas {
 public:
  Linhas(data::DataSet& rows, const std::vector<SpreadsheetColumn>& columns) : rows_(rows) {
    cds_ = dynamic_cast<data::ClientDataSet*>(&rows);
    if (cds_ && !cds_->allFetched()) cds_ = nullptr;
    for (const SpreadsheetColumn& c : columns) campos_.push_back(&rows.fieldByName(c.field));
    if (!cds_) rows_.first();
    else total_ = cds_->recordCount();
  }
  // Moves to the next row (the first on the first call); false past the last.
  bool proxima() {
    if (cds_) return ++linha_ < total_;
    if (linha_++ >= 0) rows_.next();
    return !rows_.eof();
  }
  platform::Value valor(size_t coluna) const {
    return cds_ ? cds_->valueAt(linha_, campos_[coluna]->index()) : campos_[coluna]->value();
  }

 private:
  data::DataSet& rows_;
  data::ClientDataSet* cds_;
  std::vector<const data::Field*> campos_;
  int linha_ = -1;
  int total_ = 0;
};

// A number in the module's decimal separator, without thousands.
QString numero(double v, int decimals) {
  platform::FormatSettings s = platform::formatSettings();
  return platform::formatFixed(v, decimals, s);
}

void escreveCsv(data::DataSet& rows, const std::vector<SpreadsheetColumn>& columns, const QString& path) {
  Linhas linhas(rows, columns);
  platform::OutputFile out(path);
  QByteArray buffer("\xEF\xBB\xBF");  // UTF-8 byte-order mark
  QStringList header;
  for (const SpreadsheetColumn& c : columns) header << csvField(c.title, true);
  buffer += header.join(';').toUtf8() + "\r\n";
  QString linha;
  while (linhas.proxima()) {
    linha.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i) linha += ';';
      const platform::Value v = linhas.valor(i);
      if (v.isNull()) continue;
      switch (columns[i].kind) {
        case SpreadsheetColumn::Kind::Number: linha += numero(v.toFloat(), columns[i].decimals); break;
        case SpreadsheetColumn::Kind::Date: linha += platform::formatShortDate(v.toDateTime()); break;
        case SpreadsheetColumn::Kind::Text: linha += csvField(v.toText(), true); break;
      }
    }
    buffer += linha.toUtf8();
    buffer += "\r\n";
    if (buffer.size() > (1 << 20)) {
      out.write(std::string_view(buffer.constData(), static_cast<size_t>(buffer.size())));
      buffer.clear();
    }
  }
  out.write(std::string_view(buffer.constData(), static_cast<size_t>(buffer.size())));
  out.commit();
}

// The workbook's number format of a column.
QByteArray formatoNumero(const SpreadsheetColumn& c) {
  if (c.kind == SpreadsheetColumn::Kind::Date) return "dd/mm/yyyy";
  if (c.decimals <= 0) return "0";
  return "#,##0." + QByteArray(c.decimals, '0');
}

void confere(lxw_error erro, const QString& path) {
  if (erro != LXW_NO_ERROR) falha(path, QString::fromUtf8(lxw_strerror(erro)));
}

void escreveXlsx(data::DataSet& rows, const std::vector<SpreadsheetColumn>& columns, const QString& path) {
  Linhas linhas(rows, columns);
  // The library writes to a file of its own naming; it is made in the
  // target's folder and copied over the target once complete.
  QTemporaryFile temporario(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".rastreio-XXXXXX.xlsx")));
  if (!temporario.open()) falha(path, temporario.errorString());
  temporario.close();
  const QByteArray nome = QFile::encodeName(temporario.fileName());

  // Rows stream through a temporary file of the library's, kept in the
  // target's folder (the same disk as the result) rather than the system's
  // temporary folder.
  const QByteArray pasta = QFile::encodeName(QFileInfo(path).absolutePath());
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;
  opcoes.tmpdir = const_cast<char*>(pasta.constData());
  opcoes.use_zip64 = LXW_FALSE;
  // The library's rows go through stdio to its temporary file: a large
  // buffer spares a system call every few kilobytes. It outlives the
  // workbook, which closes that file.
  std::vector<char> bufferLinhas(std::size_t{1} << 20);
  lxw_workbook* wb = workbook_new_opt(nome.constData(), &opcoes);
  if (!wb) falha(path, QStringLiteral("the workbook cannot be made"));
  struct Fecha {
    lxw_workbook*& wb;
    ~Fecha() {
      if (wb) workbook_close(wb);
    }
  } fecha{wb};
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Linhas");
  if (!ws) falha(path, QStringLiteral("the worksheet cannot be made"));
  if (ws->optimize_tmpfile) setvbuf(ws->optimize_tmpfile, bufferLinhas.data(), _IOFBF, bufferLinhas.size());
  lxw_format* negrito = workbook_add_format(wb);
  format_set_bold(negrito);
  // One format object per distinct number format: the library looks a
  // format up by its properties on every cell unless the object is the one
  // that first registered them, so columns sharing a format share the object.
  std::vector<lxw_format*> formatos;
  std::map<QByteArray, lxw_format*> porCodigo;
  for (size_t i = 0; i < columns.size(); ++i) {
    const SpreadsheetColumn& c = columns[i];
    lxw_format* fmt = nullptr;
    if (c.kind != SpreadsheetColumn::Kind::Text) {
      lxw_format*& comum = porCodigo[formatoNumero(c)];
      if (!comum) {
        comum = workbook_add_format(wb);
        format_set_num_format(comum, formatoNumero(c).constData());
      }
      fmt = comum;
    }
    formatos.push_back(fmt);
    const auto col = static_cast<lxw_col_t>(i);
    confere(worksheet_set_column(ws, col, col, c.width, nullptr), path);
  }
  worksheet_freeze_panes(ws, 1, 0);
  for (size_t i = 0; i < columns.size(); ++i)
    confere(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(i), columns[i].title.toUtf8().constData(), negrito),
            path);

  lxw_row_t r = 1;
  for (; linhas.proxima(); ++r) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const platform::Value v = linhas.valor(i);
      if (v.isNull()) continue;
      const auto col = static_cast<lxw_col_t>(i);
      lxw_error e = LXW_NO_ERROR;
      switch (columns[i].kind) {
        case SpreadsheetColumn::Kind::Number: e = worksheet_write_number(ws, r, col, v.toFloat(), formatos[i]); break;
        // Both count days from 30 December 1899.
        case SpreadsheetColumn::Kind::Date:
          e = worksheet_write_number(ws, r, col, v.toDateTime().days(), formatos[i]);
          break;
        case SpreadsheetColumn::Kind::Text: {
          const QByteArray t = v.toText().toUtf8();
          e = worksheet_write_string(ws, r, col, t.constData(), nullptr);
          break;
        }
      }
      if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) falha(path, QStringLiteral("more rows than a worksheet holds"));
      confere(e, path);
    }
  }
  lxw_workbook* aberto = wb;
  wb = nullptr;
  confere(workbook_close(aberto), path);

  QFile pronto(temporario.fileName());
  if (!pronto.open(QIODevice::ReadOnly)) falha(path, pronto.errorString());
  platform::OutputFile out(path);
  while (!pronto.atEnd()) {
    const QByteArray bloco = pronto.read(1 << 20);
    if (bloco.isEmpty() && pronto.error() != QFileDevice::NoError) falha(path, pronto.errorString());
    out.write(std::string_view(bloco.constData(), static_cast<size_t>(bloco.size())));
  }
  out.commit();
}

}  // namespace

QString csvField(const QString& text, bool mayBeFormula) {
  QString t = text;
  if (mayBeFormula && !t.isEmpty()) {
    const QChar c = t.at(0);
    if (c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') t.prepend(QLatin1Char('\''));
  }
  bool aspas = false;
  for (QChar c : t)
    if (c == ';' || c == '"' || c == '\n' || c == '\r') aspas = true;
  if (!t.isEmpty() && (t.front().isSpace() || t.back().isSpace())) aspas = true;
  if (!aspas) return t;
  t.replace(QLatin1String("\""), QLatin1String("\"\""));
  return '"' + t + '"';
}

void writeRows(data::DataSet& rows, const std::vector<SpreadsheetColumn>& columns, const QString& path,
               SpreadsheetFormat format) {
  if (format == SpreadsheetFormat::Csv) escreveCsv(rows, columns, path);
  else escreveXlsx(rows, columns, path);
}

}  // namespace reports
