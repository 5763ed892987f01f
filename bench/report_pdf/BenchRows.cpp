#include "bench/report_pdf/BenchRows.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include "platform/DateTimeFormat.h"
#include "platform/FormatSettings.h"
#include "report_engine/FontSet.h"
#include "report_engine/TextFormat.h"

namespace bench {
namespace {

const QStringList kFirst = {"João", "Maria", "José", "Antônio", "Conceição", "Sebastião", "Lúcia", "Ângela",
                            "Márcio", "Inês", "Otávio", "Flávia"};
const QStringList kLast = {"da Silva", "Gonçalves", "de Araújo", "Câmara", "Magalhães", "Simões", "Brandão",
                           "Falcão", "Assunção", "Peçanha"};
const QStringList kFarm = {"Fazenda Santa Luzia", "Fazenda São João", "Sítio Boa Esperança", "Fazenda Três Irmãos",
                           "Estância Paraíso", "Fazenda Água Limpa", "Fazenda Córrego Fundo", "Fazenda Ipê"};
const QStringList kTown = {"Campo Grande", "São Gabriel do Oeste", "Três Lagoas", "Paranaíba", "Coxim",
                           "Aquidauana", "Rondonópolis", "Goiânia", "Jataí", "Cáceres"};
const QStringList kState = {"MS", "MS", "MS", "MS", "MS", "MS", "MT", "GO", "GO", "MT"};
const QStringList kCut = {"Contrafilé", "Alcatra", "Picanha", "Maminha", "Fraldinha", "Acém", "Músculo",
                          "Patinho", "Cupim", "Lagarto"};

QString productName(int code) {
  return QStringLiteral("%1 Bovino Resfriado Embalado a Vácuo %2").arg(kCut[code % kCut.size()]).arg(code % 7 + 1);
}

}  // namespace

BenchData::BenchData(int rows) : count_(rows), rows_(rowFields()), boxes_(boxFields()) {
  rows_.reserve(rows);
  const QString user = "OPERADOR";
  const QString line = "Linha 1 - Desossa Bovinos";
  const QString order = "<Todas>";
  const QString period = "01/03/2024 à 05/03/2024";
  const platform::DateTime firstDay = platform::DateTime::fromDate(QDate(2024, 2, 26));
  std::vector<QString> names, products;
  for (const QString& f : kFirst)
    for (const QString& l : kLast) names.push_back(f + " " + l);
  for (int c = 0; c < 250; ++c) products.push_back(productName(c));
  const QString sides[2] = {"D", "E"};
  int made = 0;
  for (int group = 0; made < rows; ++group) {
    int code = 1000 + (group * 37) % 250;
    int size = 20 + (group * 13) % 21;
    for (int k = 0; k < size && made < rows; ++k, ++made) {
      int n = made;
      rows_.addRow({user, line, platform::Value(), order, platform::Value(), period, std::int64_t(code),
                    products[code - 1000], names[(n * 7) % names.size()], kFarm[(n / 3) % kFarm.size()],
                    kTown[(n / 5) % kTown.size()], kState[(n / 5) % kTown.size()],
                    platform::DateTime(firstDay.days() + (n / 900) % 5), std::int64_t(1 + n % 900),
                    sides[n % 2], QStringLiteral("1053500%1").arg(10000000 + (n * 7919) % 89999999),
                    5.4 + (n % 81) / 100.0, 10.0 + (n * 37 % 3500) / 100.0});
    }
  }
}

void BenchData::loadBoxes(const platform::Value& product) {
  boxes_.clear();
  if (!withBoxes_) return;
  int code = static_cast<int>(product.toInt());
  int n = 1 + (code * 7) % 9;
  for (int i = 1; i <= n; ++i) {
    boxes_.addRow({QString::number(code * 100 + i), QStringLiteral("Câmara %1").arg(1 + (code + i) % 12, 2, 10, QChar('0')),
                   QStringLiteral("Rua %1-%2-%3").arg(QChar('A' + i % 6)).arg((code + i) % 40, 2, 10, QChar('0')).arg(1 + i % 4),
                   QString::number(50000 + code * 10 + i)});
  }
}

void BenchData::build(TraceabilityReport& report, const QImage& logo) {
  buildTraceabilityReport(report, rows_, boxes_, logo, [this](const platform::Value& p) { loadBoxes(p); });
}

void BenchData::writeTsv(const QString& path) const {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QTextStream out(&f);
  report::MemoryPipeline& rows = const_cast<report::MemoryPipeline&>(rows_);
  auto mark = rows.mark();
  auto field = [&](const char* name) { return rows.value(QString::fromLatin1(name)); };
  for (rows.first(); !rows.eof(); rows.next()) {
    out << field("CODIGO_PRODUTO").toInt() << '\t' << field("DESCRICAO_PRODUTO").toText() << '\t'
        << field("PECUARISTA").toText() << '\t' << field("PROPRIEDADE").toText() << '\t' << field("MUNICIPIO").toText()
        << '\t' << field("UF").toText() << '\t' << report::formatValue(field("DATA_ABATE"), {}) << '\t'
        << field("SEQUENCIA_ABATE").toInt() << '\t' << field("LADO").toText() << '\t' << field("NUMERO_DIA").toText()
        << '\t' << field("PH").toText() << '\t' << field("PESO").toText() << '\n';
  }
  rows.restore(mark);
  QFile h(path + ".header");
  h.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QTextStream hs(&h);
  const auto& s = platform::formatSettings();
  hs << "Linha 1 - Desossa Bovinos\t<Todas>\t01/03/2024 à 05/03/2024\t"
     << platform::formatDateTime(s.shortDateFormat + " " + s.longTimeFormat, platform::DateTime::now()) << '\n';
}

int BenchData::pagesOf(const QString& pdf) const {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(-1);
  auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : 1;
}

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
