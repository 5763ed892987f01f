// The recall against the traceability report on a generated demo database:
// for a sample of animals (by document number, and by slaughter date and
// sequence, which also reaches animals without a document) and of producers,
// the boxes the recall lists, with their weighing counts and weights, are
// exactly those of the report rows that carry the animal or producer. The
// report has no box column, so each of its rows learns its box from a run of
// the report with that box as its filter.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "embedded_db/server/Database.h"
#include "host/DemoData.h"
#include "embedded_db/server/Statement.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "reports/U_RRastreabilidadeReversaSQL.h"

using platform::Value;

namespace {

// The generated database takes these same values as its options, so the open and the SET ROLE in
// SetUpTestSuite match it by construction.
const char* const kUser = "KALMO";
const char* const kPassword = "consistencia-pw";
const char* const kRolePassword = "CONSISTENCIAROLE";

// One report row as far as the comparison needs it. dataAbate and sequencia stay as Values so that
// a null survives and the originals can be bound to the recall again without passing through text.
struct LinhaRelatorio {
  double caixa = 0;
  double ordem = 0;
  double produto = 0;
  QString numeroDia, pecuarista;
  Value dataAbate, sequencia;
  double peso = 0;
};

// "order|box|product" -> "weighings|weight"
using Caixas = std::map<std::string, std::string>;

// Both sides build their keys here, so they compare as text: order 100, box 7001, product 501
// gives "100|7001|501". No decimals are kept, so the three numbers have to be whole for distinct
// keys to stay distinct.
std::string chave(double ordem, double caixa, double produto) {
  return QStringLiteral("%1|%2|%3").arg(ordem, 0, 'f', 0).arg(caixa, 0, 'f', 0).arg(produto, 0, 'f', 0).toStdString();
}

// Counts and adds up the rows that share order, box and product. Rows of 10.5 and 11.25 become
// "2|21.750"; the three fixed decimals hide the rounding noise of summing doubles and match the
// format recall() writes.
Caixas soma(const std::vector<const LinhaRelatorio*>& linhas) {
  std::map<std::string, std::pair<int, double>> somas;
  for (const LinhaRelatorio* l : linhas) {
    // A new key starts as a zero count and a zero weight, because operator[] value-initializes the
    // pair.
    auto& s = somas[chave(l->ordem, l->caixa, l->produto)];
    ++s.first;
    s.second += l->peso;
  }
  Caixas out;
  for (const auto& [k, s] : somas) out[k] = (QString::number(s.first) + '|' + QString::number(s.second, 'f', 3)).toStdString();
  return out;
}

// The database and the report rows are made once for the suite and shared, so a test here may only
// read them; a change would reach the tests that run after it.
class ReversaConsistencia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    host::DemoOptions options;
    options.weighings = 2000;
    options.server.user = kUser;
    options.server.password = kPassword;
    options.server.rolePassword = kRolePassword;
    options.server.hashIterations = 10;
    const QString path = dir_->filePath("demo.db");
    host::generateDemoDatabase(path, options);
    db_ = embedded::Database::open(path, kUser, kPassword).release();
    db_->execute(QStringLiteral("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(kRolePassword));

    // Orders of the companies the account may see. Report rows of other orders are dropped below,
    // since the recall is expected to leave such orders out.
    std::set<double> permitidas;
    auto t = db_->prepare("select id_tabela_pcp from kalmo_pcp.tabela_pcp where KALMO.PERMISSAO_EMPRESA(codigo_empresa) = 1");
    t->execute();
    while (t->next()) permitidas.insert(t->value(0).toFloat());
    // With no permitted order, all report rows would be skipped below and nothing would be left to
    // sample.
    ASSERT_FALSE(permitidas.empty());

    linhas_ = new std::vector<LinhaRelatorio>;
    // distinct matters: a box number read twice would run the report twice and append its rows
    // twice, doubling the counts and weights.
    auto caixas = db_->prepare("select distinct numero_caixa from kalmo_pcp.lote_entrada");
    caixas->execute();
    std::vector<double> numeros;
    while (caixas->next()) numeros.push_back(caixas->value(0).toFloat());
    auto relatorio = db_->prepare(reports::SqlRelatorio().join('\n'));
    for (double caixa : numeros) {
      // Parameters keep their values between runs of the prepared statement, so each round sets
      // them all to null before the box is bound.
      for (const QString& nome : relatorio->parameterNames()) relatorio->bind(nome, Value());
      relatorio->bind("numero_caixa", caixa);
      relatorio->execute();
      // Finds a column by its exact upper-case name, so the order of the report's select list does
      // not matter; -1 means there is no such column.
      const auto coluna = [&](const char* nome) {
        for (int i = 0; i < static_cast<int>(relatorio->columns().size()); ++i)
          if (relatorio->columns()[i].name == QLatin1String(nome)) return i;
        return -1;
      };
      const int ordem = coluna("ORDEM_PRODUCAO"), dia = coluna("NUMERO_DIA"), pecuarista = coluna("PECUARISTA"),
                data = coluna("DATA_ABATE"), sequencia = coluna("SEQUENCIA_ABATE"), peso = coluna("PESO"),
                produto = coluna("CODIGO_PRODUTO");
      while (relatorio->next()) {
        LinhaRelatorio l;
        l.caixa = caixa;
        l.ordem = relatorio->value(ordem).toFloat();
        if (!permitidas.count(l.ordem)) continue;
        l.produto = relatorio->value(produto).toFloat();
        l.numeroDia = relatorio->value(dia).toText();
        l.pecuarista = relatorio->value(pecuarista).toText();
        l.dataAbate = relatorio->value(data);
        l.sequencia = relatorio->value(sequencia);
        l.peso = relatorio->value(peso).toFloat();
        linhas_->push_back(l);
      }
    }
  }
  // The database goes before the directory that holds its file.
  static void TearDownTestSuite() {
    delete linhas_;
    delete db_;
    delete dir_;
  }

  // Runs the recall with the given filters and returns it in the form soma() gives. Columns are
  // read by position (1 order, 4 box, 8 product, 10 weighings, 11 weight), so a change to the
  // statement's select list has to be followed here.
  static Caixas recall(const std::vector<std::pair<QString, Value>>& parametros) {
    auto st = db_->prepare(reports::SqlRastreabilidadeReversa().join('\n'));
    // Null switches a filter off; only those passed in are then bound over it.
    for (const QString& nome : st->parameterNames()) st->bind(nome, Value());
    for (const auto& [nome, valor] : parametros) st->bind(nome, valor);
    st->execute();
    Caixas out;
    while (st->next()) {
      const std::string k = chave(st->value(1).toFloat(), st->value(4).toFloat(), st->value(8).toFloat());
      // Assigning to the map would silently replace an earlier row with the same key, so a repeat
      // is reported first.
      EXPECT_EQ(out.count(k), 0u) << "box listed twice: " << k;
      out[k] = (st->value(10).toText() + '|' + QString::number(st->value(11).toFloat(), 'f', 3)).toStdString();
    }
    return out;
  }

  template <typename Pred>
  static Caixas doRelatorio(Pred carrega) {
    // Pointers into linhas_ stay valid because the vector no longer grows once the suite is set
    // up.
    std::vector<const LinhaRelatorio*> escolhidas;
    for (const LinhaRelatorio& l : *linhas_)
      if (carrega(l)) escolhidas.push_back(&l);
    return soma(escolhidas);
  }

  // Every n-th distinct value, so the sample spreads over the whole database.
  template <typename Key>
  static std::vector<Key> amostra(Key (*de)(const LinhaRelatorio&), int tamanho) {
    std::set<Key> todos;
    for (const LinhaRelatorio& l : *linhas_) {
      const Key k = de(l);
      // A default key, the empty text for QString, marks a row without the value sought and is
      // left out.
      if (k != Key()) todos.insert(k);
    }
    std::vector<Key> out;
    // Whole division, so tamanho is a guide and not a limit: 130 values with tamanho 25 give step
    // 5 and 26 picks, while 49 values give step 1 and all 49.
    const int passo = std::max<int>(1, static_cast<int>(todos.size()) / tamanho);
    int i = 0;
    for (const Key& k : todos)
      if (i++ % passo == 0) out.push_back(k);
    return out;
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline embedded::Database* db_ = nullptr;
  static inline std::vector<LinhaRelatorio>* linhas_ = nullptr;
};

TEST_F(ReversaConsistencia, AnimalsByDocumentNumber) {
  // The key type is spelled out so that the lambda can convert to the function pointer; it could
  // not be deduced from a lambda.
  const auto numeros = amostra<QString>([](const LinhaRelatorio& l) { return l.numeroDia; }, 25);
  ASSERT_GE(numeros.size(), 20u);
  for (const QString& n : numeros) {
    const Caixas esperado = doRelatorio([&](const LinhaRelatorio& l) { return l.numeroDia == n; });
    ASSERT_FALSE(esperado.empty());
    // Whole maps are compared, so a missing box, an extra box or a different count or weight all
    // fail.
    EXPECT_EQ(recall({{"numero_dia", n}}), esperado) << qPrintable(n);
  }
}

TEST_F(ReversaConsistencia, AnimalsBySlaughterDateAndSequence) {
  // Animals with and without a document number alike.
  const auto animais = amostra<QString>(
      [](const LinhaRelatorio& l) {
        // An animal needs both date and sequence to be looked up; with either one null the key is
        // empty and amostra passes over it.
        return l.dataAbate.isNull() || l.sequencia.isNull() ? QString()
                                                             : l.dataAbate.toText() + '#' + l.sequencia.toText();
      },
      25);
  ASSERT_GE(animais.size(), 20u);
  int semDocumento = 0;
  for (const QString& a : animais) {
    const auto carrega = [&](const LinhaRelatorio& l) {
      return !l.dataAbate.isNull() && !l.sequencia.isNull() && l.dataAbate.toText() + '#' + l.sequencia.toText() == a;
    };
    const Caixas esperado = doRelatorio(carrega);
    // Counts report rows, not animals; it only has to end above zero.
    for (const LinhaRelatorio& l : *linhas_)
      if (carrega(l) && l.numeroDia.isEmpty()) ++semDocumento;
    // Any row of the animal will do, and the last one stays. There is at least one, as the key was
    // taken from these rows.
    const LinhaRelatorio* exemplo = nullptr;
    for (const LinhaRelatorio& l : *linhas_)
      if (carrega(l)) exemplo = &l;
    EXPECT_EQ(recall({{"data_abate", exemplo->dataAbate}, {"sequencia_abate", exemplo->sequencia}}), esperado)
        << qPrintable(a);
  }
  EXPECT_GT(semDocumento, 0) << "the sample should reach animals without a document number";
}

// The report rows carry a producer by name only, while the recall filters by id. A name borne by
// two producers would mix both in the expected boxes.
TEST_F(ReversaConsistencia, Producers) {
  // Producers whose name no other producer bears, found by their id.
  auto st = db_->prepare("select id_entidade, nome from kalmo_ven.entidade where nome in "
                         "(select nome from kalmo_ven.entidade group by nome having count(*) = 1)");
  st->execute();
  int vistos = 0;
  while (st->next() && vistos < 12) {
    const double id = st->value(0).toFloat();
    const QString nome = st->value(1).toText();
    const Caixas esperado = doRelatorio([&](const LinhaRelatorio& l) { return l.pecuarista == nome; });
    // Producers without meat in the report do not use up one of the twelve places.
    if (esperado.empty()) continue;
    ++vistos;
    EXPECT_EQ(recall({{"produtor", id}}), esperado) << qPrintable(nome);
  }
  EXPECT_GE(vistos, 5);
}

}  // namespace
