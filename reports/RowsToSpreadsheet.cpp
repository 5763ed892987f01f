#include "reports/RowsToSpreadsheet.h"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "data_access/ClientDataSet.h"
#include "data_access/DataSet.h"
#include "data_access/Field.h"
#include "platform/DateTimeFormat.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "platform/OutputFile.h"
#include "platform/RemovedOnSignal.h"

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

// The double nearest the number's decimal text of 15 significant digits,
// all that a double holds: a value that binary arithmetic made (5.40 + 0.48
// = 5.880000000000001) is written as the decimal it stands for, 5.88.
double decimalMaisProximo(double v) {
  if (!std::isfinite(v)) return v;
  char texto[32];
  const auto fim = std::to_chars(texto, texto + sizeof texto, v, std::chars_format::general, 15).ptr;
  double proximo = v;
  std::from_chars(texto, fim, proximo);
  return proximo;
}

// A text as a cell holds it: a NUL (which would end the XLSX cell's text
// there, while a CSV field carries it raw) is a blank in both, as the
// report prints control characters.
QString textoDaCelula(const platform::Value& v) {
  QString t = v.toText();
  t.replace(QChar(0), QLatin1Char(' '));
  return t;
}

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
        case SpreadsheetColumn::Kind::Text: linha += csvField(textoDaCelula(v), true); break;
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

// libxlsxwriter tells its failures on standard error ("[ERROR] ...
// packager.c: ..."). While a workbook is made (and closed, also when a
// failure abandons it) they are kept here instead and become part of this
// writer's message; standard error is the process's again as soon as the
// object goes.
class MensagensDaBiblioteca {
 public:
  MensagensDaBiblioteca() {
    memoria_ = open_memstream(&texto_, &tamanho_);
    if (!memoria_) return;
    antes_ = stderr;
    stderr = memoria_;
  }
  ~MensagensDaBiblioteca() {
    devolve();
    std::free(texto_);
  }
  // What the library has said so far, on one line.
  QString texto() {
    if (memoria_) std::fflush(memoria_);
    return texto_ ? QString::fromUtf8(texto_, static_cast<qsizetype>(tamanho_)).simplified() : QString();
  }

 private:
  void devolve() {
    if (!memoria_) return;
    stderr = antes_;
    std::fclose(memoria_);
    memoria_ = nullptr;
  }
  FILE* memoria_ = nullptr;
  FILE* antes_ = nullptr;
  char* texto_ = nullptr;
  std::size_t tamanho_ = 0;
};

// The reason of a failed workbook: the system's (a full disk) when it has
// one, else the library's, with what the library said.
QString motivo(const QString& doSistema, const QString& daBiblioteca, MensagensDaBiblioteca& mensagens) {
  QString texto = doSistema.isEmpty() ? daBiblioteca : doSistema;
  const QString ditas = mensagens.texto();
  if (!ditas.isEmpty()) texto += " (" + ditas + ")";
  return texto;
}

void confere(lxw_error erro, const QString& path, MensagensDaBiblioteca& mensagens) {
  if (erro == LXW_NO_ERROR) return;
  const int sistema = errno;
  falha(path, motivo(sistema == ENOSPC || sistema == EDQUOT ? platform::systemErrorText(sistema) : QString(),
                     QString::fromUtf8(lxw_strerror(erro)), mensagens));
}

// The library's own temporary file of the rows: a write to it that failed
// (a full disk) is not reported by the library, which would finish a
// workbook without those rows.
void confereLinhas(FILE* linhas, const QString& path, MensagensDaBiblioteca& mensagens) {
  if (!linhas) return;
  if (std::fflush(linhas) == 0 && !std::ferror(linhas)) return;
  falha(path, motivo(platform::systemErrorText(errno), QString(), mensagens));
}

// The named file that the library writes the workbook to, in the target's
// folder, removed when it goes and by a signal that ends the process.
class ArquivoTemporario {
 public:
  explicit ArquivoTemporario(const QString& path) {
    pasta_ = platform::folderOfFile(platform::fileNameBytes(path));
    nome_ = pasta_ + "/.rastreio-XXXXXX.xlsx";
    const int fd = ::mkstemps(nome_.data(), 5);
    if (fd < 0) falha(path, platform::systemErrorText(errno));
    ::close(fd);
    remocao_ = std::make_unique<platform::RemovedOnSignal>(nome_);
  }
  ~ArquivoTemporario() { ::unlink(nome_.constData()); }
  const QByteArray& nome() const { return nome_; }
  const QByteArray& pasta() const { return pasta_; }

 private:
  QByteArray pasta_;
  QByteArray nome_;
  std::unique_ptr<platform::RemovedOnSignal> remocao_;
};

void escreveXlsx(data::DataSet& rows, const std::vector<SpreadsheetColumn>& columns, const QString& path) {
  Linhas linhas(rows, columns);
  // The library writes to a file of its own naming; it is made in the
  // target's folder and copied over the target once complete.
  ArquivoTemporario temporario(path);
  MensagensDaBiblioteca mensagens;

  // Rows stream through a temporary file of the library's, kept in the
  // target's folder (the same disk as the result) rather than the system's
  // temporary folder.
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;
  opcoes.tmpdir = const_cast<char*>(temporario.pasta().constData());
  opcoes.use_zip64 = LXW_FALSE;
  // The library's rows go through stdio to its temporary file: a large
  // buffer spares a system call every few kilobytes. It outlives the
  // workbook, which closes that file.
  std::vector<char> bufferLinhas(std::size_t{1} << 20);
  lxw_workbook* wb = workbook_new_opt(temporario.nome().constData(), &opcoes);
  if (!wb) falha(path, motivo(QString(), QStringLiteral("the workbook cannot be made"), mensagens));
  struct Fecha {
    lxw_workbook*& wb;
    ~Fecha() {
      if (wb) workbook_close(wb);
    }
  } fecha{wb};
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Linhas");
  if (!ws) falha(path, motivo(QString(), QStringLiteral("the worksheet cannot be made"), mensagens));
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
    confere(worksheet_set_column(ws, col, col, c.width, nullptr), path, mensagens);
  }
  worksheet_freeze_panes(ws, 1, 0);
  for (size_t i = 0; i < columns.size(); ++i)
    confere(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(i), columns[i].title.toUtf8().constData(), negrito),
            path, mensagens);

  lxw_row_t r = 1;
  for (; linhas.proxima(); ++r) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const platform::Value v = linhas.valor(i);
      if (v.isNull()) continue;
      const auto col = static_cast<lxw_col_t>(i);
      lxw_error e = LXW_NO_ERROR;
      switch (columns[i].kind) {
        case SpreadsheetColumn::Kind::Number:
          e = worksheet_write_number(ws, r, col, decimalMaisProximo(v.toFloat()), formatos[i]);
          break;
        // Both count days from 30 December 1899.
        case SpreadsheetColumn::Kind::Date:
          e = worksheet_write_number(ws, r, col, v.toDateTime().days(), formatos[i]);
          break;
        case SpreadsheetColumn::Kind::Text: {
          const QByteArray t = textoDaCelula(v).toUtf8();
          e = worksheet_write_string(ws, r, col, t.constData(), nullptr);
          break;
        }
      }
      if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) falha(path, QStringLiteral("more rows than a worksheet holds"));
      confere(e, path, mensagens);
    }
  }
  confereLinhas(ws->optimize_tmpfile, path, mensagens);
  lxw_workbook* aberto = wb;
  wb = nullptr;
  confere(workbook_close(aberto), path, mensagens);

  const int pronto = ::open(temporario.nome().constData(), O_RDONLY | O_CLOEXEC);
  if (pronto < 0) falha(path, platform::systemErrorText(errno));
  struct FechaPronto {
    int fd;
    ~FechaPronto() { ::close(fd); }
  } fechaPronto{pronto};
  platform::OutputFile out(path);
  std::vector<char> bloco(std::size_t{1} << 20);
  for (;;) {
    const ssize_t n = ::read(pronto, bloco.data(), bloco.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) falha(path, platform::systemErrorText(errno));
    if (n == 0) break;
    out.write(std::string_view(bloco.data(), static_cast<size_t>(n)));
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
