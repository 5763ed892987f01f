/*
 * Feeds the traceability report with generated rows through a data driver that needs no real
 * database. BenchData connects a BenchDriver, builds the report on that connection and copies the
 * report's two SQL texts into the shared BenchSource; prepare then picks the generator for a
 * statement by comparing its text with those copies. RowStatement derives each row from its
 * running number and BoxStatement derives boxes from the bound order number, so equal row counts
 * give equal rows. The constructor loads the report rows once; writeTsv and lastRowNumber walk
 * that loaded set and rewind it afterwards.
 */
#include "bench/report_pdf/BenchRows.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include "data_access/Driver.h"
#include "platform/DateTimeFormat.h"
#include "platform/FormatSettings.h"
#include "report_engine/FontSet.h"
#include "report_engine/TextFormat.h"

namespace bench {

using platform::Value;

namespace {

// Combined with the ten last names, these twelve give 120 producers.
const QStringList kFirst = {"João", "Maria", "José", "Antônio", "Conceição", "Sebastião", "Lúcia", "Ângela",
                            "Márcio", "Inês", "Otávio", "Flávia"};
const QStringList kLast = {"da Silva", "Gonçalves", "de Araújo", "Câmara", "Magalhães", "Simões", "Brandão",
                           "Falcão", "Assunção", "Peçanha"};
const QStringList kFarm = {"Fazenda Santa Luzia", "Fazenda São João", "Sítio Boa Esperança", "Fazenda Três Irmãos",
                           "Estância Paraíso", "Fazenda Água Limpa", "Fazenda Córrego Fundo", "Fazenda Ipê"};
const QStringList kTown = {"Campo Grande", "São Gabriel do Oeste", "Três Lagoas", "Paranaíba", "Coxim",
                           "Aquidauana", "Rondonópolis", "Goiânia", "Jataí", "Cáceres"};
// Parallel to kTown: RowStatement picks both with the same index, taken modulo kTown's size, so
// the two lists must keep equal length and order.
const QStringList kState = {"MS", "MS", "MS", "MS", "MS", "MS", "MT", "GO", "GO", "MT"};
const QStringList kCut = {"Contrafilé", "Alcatra", "Picanha", "Maminha", "Fraldinha", "Acém", "Músculo",
                          "Patinho", "Cupim", "Lagarto"};

// These four stand in every generated row; writeTsv puts the first three in its header file too,
// so both outputs show the same values.
const char kLine[] = "Linha 1 - Desossa Bovinos";
const char kOrder[] = "<Todas>";
const char kPeriod[] = "01/03/2024 à 05/03/2024";
const char kUser[] = "OPERADOR";

// Takes the zero-based product index, not the 1000-based code of the rows. Index 37 gives cut 7
// (Patinho) and suffix 37 % 7 + 1 = 3.
QString productName(int code) {
  return QStringLiteral("%1 Bovino Resfriado Embalado a Vácuo %2").arg(kCut[code % kCut.size()]).arg(code % 7 + 1);
}

data::ColumnInfo text(const char* name) { return {QString::fromLatin1(name), data::DataType::AnsiString, 0, 0}; }
data::ColumnInfo number(const char* name) { return {QString::fromLatin1(name), data::DataType::Double, 0, 0}; }
data::ColumnInfo date(const char* name) { return {QString::fromLatin1(name), data::DataType::DateTime, 0, 0}; }

}  // namespace

// What the stand-in database serves.
struct BenchSource {
  // BenchData fills this before the rows are loaded; the statements read it by reference, so a
  // later change to withBoxes reaches them.
  int rows = 0;
  bool withBoxes = true;
  QString reportSql;
  QString boxSql;
  std::vector<QString> names;
  std::vector<QString> products;
  platform::DateTime firstDay = platform::DateTime::fromDate(QDate(2024, 2, 26));
};

namespace {

// A result held as cells, produced a row at a time.
class GeneratedStatement : public data::DriverStatement {
 public:
  QStringList parameterNames() const override { return {}; }
  void bind(const QString&, const Value& value, data::DataType) override { lastBind_ = value; }
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  data::ColumnInfo column(int index) const override { return columns_.at(index); }
  // The text view points into utf8_, so it holds only until the next setRow. The number is filled
  // for Float and DateTime alone, which is why the generators pass every number as a double.
  data::CellView cell(int column) const override {
    const Value& v = cells_.at(column);
    data::CellView c;
    c.kind = v.kind();
    if (v.kind() == platform::ValueKind::Float || v.kind() == platform::ValueKind::DateTime) c.number = v.toFloat();
    if (v.kind() == platform::ValueKind::Text) {
      c.data = utf8_.at(column).constData();
      c.size = static_cast<int>(utf8_.at(column).size());
    }
    return c;
  }
  std::int64_t rowsAffected() const override { return 0; }

 protected:
  // Text is converted here and kept, because cell() hands out bare pointers that a temporary could
  // not back. An old entry under a cell that is no longer text stays in utf8_, but cell() checks
  // the kind first and does not read it.
  void setRow(std::vector<Value> cells) {
    cells_ = std::move(cells);
    utf8_.resize(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (cells_[i].kind() == platform::ValueKind::Text) utf8_[i] = cells_[i].toText().toUtf8();
  }
  std::vector<data::ColumnInfo> columns_;
  Value lastBind_;

 private:
  std::vector<Value> cells_;
  std::vector<QByteArray> utf8_;
};

// The report statement: groups of 20 to 40 rows of one product, each group
// its own production order, in the report's column order.
class RowStatement : public GeneratedStatement {
 public:
  explicit RowStatement(const BenchSource& s) : s_(s) {
    columns_ = {text("USUARIO"),          text("P_LINHA_PRODUCAO"), text("P_DATA_ABATE"),     text("P_ORDEM_PRODUCAO"),
                number("P_NUMERO_CAIXA"), text("P_PERIODO_PRODUCAO"), number("CODIGO_PRODUTO"), text("DESCRICAO_PRODUTO"),
                text("PECUARISTA"),       text("PROPRIEDADE"),      text("MUNICIPIO"),        text("UF"),
                date("DATA_ABATE"),       number("SEQUENCIA_ABATE"), text("LADO"),            text("NUMERO_DIA"),
                number("PH"),             number("PESO"),           number("ORDEM_PRODUCAO")};
  }
  // Rewinds to the first row, so executing again yields the same rows.
  void execute() override { made_ = group_ = inGroup_ = 0; }
  bool next() override {
    if (made_ >= s_.rows) return false;
    // Group sizes run 20, 33, 25 and so on, within 20 to 40. The made_ == 0 test opens the first
    // group: without it group_ would stay 0, g would be -1 and the product index negative.
    if (made_ == 0 || inGroup_ == 20 + ((group_ - 1) * 13) % 21) {
      ++group_;
      inGroup_ = 0;
    }
    const int g = group_ - 1;
    // 37 and 250 share no factor, so 250 successive groups get 250 different products: 1000, 1037,
    // 1074 and on. The range must match the 250 names built in BenchData.
    const int code = 1000 + (g * 37) % 250;
    const int n = made_;
    static const QString sides[2] = {"D", "E"};
    // The cells must follow the order of columns_. The slaughter day advances every 900 rows, just
    // as the sequence restarts: row 899 is day 0, sequence 900, and row 900 is day 1, sequence 1.
    // pH spans 5.40 to 6.20 and weight 10.00 to 44.99.
    setRow({kUser, kLine, Value(), kOrder, Value(), kPeriod, double(code), s_.products[code - 1000],
            s_.names[(n * 7) % s_.names.size()], kFarm[(n / 3) % kFarm.size()], kTown[(n / 5) % kTown.size()],
            kState[(n / 5) % kTown.size()], platform::DateTime(s_.firstDay.days() + (n / 900) % 5), double(1 + n % 900),
            sides[n % 2], QStringLiteral("1053500%1").arg(10000000 + (n * 7919) % 89999999), 5.4 + (n % 81) / 100.0,
            10.0 + (n * 37 % 3500) / 100.0, double(5000 + g)});
    ++made_;
    ++inGroup_;
    return true;
  }

 private:
  // Not owned: the BenchSource must outlive the statement.
  const BenchSource& s_;
  int made_ = 0, group_ = 0, inGroup_ = 0;
};

// The box statement: 1 to 9 boxes of the bound production order.
class BoxStatement : public GeneratedStatement {
 public:
  explicit BoxStatement(const BenchSource& s) : s_(s) {
    columns_ = {number("NUMERO_CAIXA"), text("DESCRICAO_CAMARA"), number("ID_PALLET"),
                text("DESCRICAO_END_ALMOXARIFADO")};
  }
  // Keeps the order number and ignores other parameters. It must be bound before execute, which
  // computes the box count from it.
  void bind(const QString& name, const Value& value, data::DataType) override {
    if (name.compare(QLatin1String("ordem_producao"), Qt::CaseInsensitive) == 0) order_ = int(value.toFloat());
  }
  void execute() override {
    made_ = 0;
    // Order 5000 gives 1 + 35000 % 9 = 9 boxes, order 5001 gives 7. withBoxes is read at each
    // execute, so a switch takes effect at the next box query.
    count_ = s_.withBoxes ? 1 + (order_ * 7) % 9 : 0;
  }
  bool next() override {
    if (made_ >= count_) return false;
    const int i = ++made_;
    // With at most nine boxes an order, the factors 100 and 10 keep box and pallet numbers
    // distinct between orders: box 1 of order 5000 is 500001 on pallet 100001.
    setRow({double(order_ * 100 + i), QStringLiteral("Câmara %1").arg(1 + (order_ + i) % 12, 2, 10, QChar('0')),
            double(50000 + order_ * 10 + i),
            QStringLiteral("Rua %1-%2-%3").arg(QChar('A' + i % 6)).arg((order_ + i) % 40, 2, 10, QChar('0')).arg(1 + i % 4)});
    return true;
  }

 private:
  const BenchSource& s_;
  int order_ = 0, made_ = 0, count_ = 0;
};

class BenchDriver : public data::Driver {
 public:
  explicit BenchDriver(std::shared_ptr<BenchSource> s) : s_(std::move(s)) {}
  void open(const data::ConnectionParams&) override { open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  // The match is on the exact text, so a statement changed after BenchData copied it is refused
  // with the error below, as is any other SQL.
  std::unique_ptr<data::DriverStatement> prepare(const QString& sql) override {
    if (sql == s_->reportSql) return std::make_unique<RowStatement>(*s_);
    if (sql == s_->boxSql) return std::make_unique<BoxStatement>(*s_);
    throw data::DatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
  }
  QString name() const override { return QStringLiteral("bench"); }

 private:
  std::shared_ptr<BenchSource> s_;
  bool open_ = false;
};

}  // namespace

BenchData::BenchData(int rows, const QImage& logo) : source_(std::make_shared<BenchSource>()) {
  source_->rows = rows;
  for (const QString& f : kFirst)
    for (const QString& l : kLast) source_->names.push_back(f + " " + l);
  for (int c = 0; c < 250; ++c) source_->products.push_back(productName(c));
  // The lambda holds its own share of the source, so the drivers it makes do not depend on
  // BenchData's member.
  connection_.setDriverFactory([s = source_](const data::ConnectionParams&) { return std::make_unique<BenchDriver>(s); });
  connection_.open();
  report_ = std::make_unique<TRelatorioRastreabilidadeDesossa>(&connection_);
  report_->BuscaLogotipo = [logo] { return std::make_unique<QImage>(logo); };
  // Both texts must be copied before the data set opens, since prepare recognises statements by
  // them.
  source_->reportSql = report_->Dados.Q_Relatorio.sqlText();
  source_->boxSql = report_->Dados.Q_Caixas.sqlText();
  report_->Dados.cds_Relatorio.open();
}

// Members go in reverse order of declaration: the report first, then the connection it was given a
// pointer to.
BenchData::~BenchData() = default;

void BenchData::setBoxes(bool on) { source_->withBoxes = on; }

// Moves the report's own cursor through all rows, so it must not run while the report is reading
// them. Values are written without escaping; the generated texts hold no tabs or line breaks.
void BenchData::writeTsv(const QString& path) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QTextStream out(&f);
  data::ClientDataSet& rows = report_->Dados.cds_Relatorio;
  auto field = [&](const char* name) { return rows.fieldByName(QString::fromLatin1(name)).value(); };
  for (rows.first(); !rows.eof(); rows.next()) {
    out << field("CODIGO_PRODUTO").toInt() << '\t' << field("DESCRICAO_PRODUTO").toText() << '\t'
        << field("PECUARISTA").toText() << '\t' << field("PROPRIEDADE").toText() << '\t' << field("MUNICIPIO").toText()
        << '\t' << field("UF").toText() << '\t' << report::formatValue(field("DATA_ABATE"), {}) << '\t'
        << field("SEQUENCIA_ABATE").toInt() << '\t' << field("LADO").toText() << '\t' << field("NUMERO_DIA").toText()
        << '\t' << field("PH").toText() << '\t' << field("PESO").toText() << '\t' << field("ORDEM_PRODUCAO").toInt()
        << '\n';
  }
  rows.first();
  QFile h(path + ".header");
  h.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QTextStream hs(&h);
  const auto& s = platform::formatSettings();
  hs << kLine << '\t' << kOrder << '\t' << kPeriod << '\t'
     << platform::formatDateTime(s.shortDateFormat + " " + s.longTimeFormat, platform::DateTime::now()) << '\n';
}

// Shares the cursor with the report and puts it back on the first row.
QString BenchData::lastRowNumber() {
  data::ClientDataSet& rows = report_->Dados.cds_Relatorio;
  rows.last();
  QString number = rows.fieldByName(QStringLiteral("NUMERO_DIA")).value().toText();
  rows.first();
  return number;
}

// Reads the page count from the output of pdfinfo; when that holds no "Pages:" entry, the result
// is 1.
int BenchData::pagesOf(const QString& pdf) const {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(-1);
  auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : 1;
}

// Needs a running QGuiApplication, because it draws text.
QImage makeLogo() {
  QImage image(300, 117, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setBrush(QColor(160, 20, 30));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(10, 10, 97, 97));
  p.setPen(QColor(40, 40, 40));
  QFont f("Arial");
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(120, 20, 180, 80), Qt::AlignVCenter, "Frigorífico");
  // Painting has to be finished before the image is encoded.
  p.end();
  // The logo comes from the database as a Windows bitmap.
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  QImage logo;
  logo.loadFromData(bmp, "BMP");
  return logo;
}

QString fontFile(bool bold) {
  report::FontSet fonts;
  return fonts.face("Arial", bold, false).path();
}

}  // namespace bench
