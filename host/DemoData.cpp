/*
 * Fills a new SQLite database with invented companies, farms, products and production data, whose
 * volume follows the requested number of weighings. generateDemoDatabase builds the file under a
 * temporary name: tables first, then the rows of Generator::run, then the indexes, and moves it
 * into place after the commit. Generator's steps share one Random, so their order and any extra
 * draw change the rows that follow, and they pass ids on through its fields. Rows are written
 * through Inserter, which holds one prepared statement.
 */
#include "host/DemoData.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "embedded_db/server/Accounts.h"
#include "embedded_db/values/DateText.h"
#include "embedded_db/server/Schema.h"
#include "platform/Errors.h"

namespace host {

using embedded::createServerTables;
using embedded::createSuiteIndexes;
using embedded::createSuiteTables;
using embedded::CivilDateTime;
using embedded::civilFromDays;
using embedded::daysFromCivil;
using embedded::formatIsoDate;

namespace {

// A small deterministic generator (splitmix64), the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must be positive, since zero would divide by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Uses one draw whatever the percentage: 0 is never true, 100 always is.
  bool chance(int percent) { return below(100) < percent; }
  // A value with the given number of thousandths.
  double thousandths(int from, int to) { return (from + below(to - from + 1)) / 1000.0; }

 private:
  std::uint64_t state_;
};

const char* const kCuts[] = {
    "Picanha", "Alcatra", "Maminha", "Fraldinha", "Contrafilé", "Filé Mignon", "Coxão Mole", "Coxão Duro",
    "Patinho", "Lagarto", "Acém", "Paleta", "Cupim", "Costela Ponta de Agulha", "Músculo Traseiro", "Músculo Dianteiro",
    "Peito", "Fraldão", "Capa de Filé", "Miolo da Alcatra", "Aba de Filé", "Pescoço", "Bananinha", "Chuleta",
    "Cordão do Filé", "Aranha", "Picanha Maturada", "Ossobuco", "Costela Minga", "Sobrepaleta",
};

struct City {
  const char* name;
  const char* uf;
};
const City kCities[] = {
    {"Campo Grande", "MS"}, {"Dourados", "MS"},       {"Três Lagoas", "MS"},     {"Corumbá", "MS"},
    {"Cuiabá", "MT"},       {"Rondonópolis", "MT"},   {"Barra do Garças", "MT"}, {"Cáceres", "MT"},
    {"Goiânia", "GO"},      {"Rio Verde", "GO"},      {"Jataí", "GO"},           {"Anápolis", "GO"},
    {"Uberaba", "MG"},      {"Uberlândia", "MG"},     {"Montes Claros", "MG"},   {"Araçatuba", "SP"},
    {"Presidente Prudente", "SP"}, {"São José do Rio Preto", "SP"}, {"Marabá", "PA"}, {"Redenção", "PA"},
    {"Porto Velho", "RO"},  {"Ji-Paraná", "RO"},      {"Araguaína", "TO"},       {"Gurupi", "TO"},
    {"Londrina", "PR"},     {"Umuarama", "PR"},       {"Bagé", "RS"},            {"Santana do Livramento", "RS"},
};

const char* const kFirstNames[] = {"João", "José", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas",
                                   "Maria", "Ana", "Francisca", "Antônia", "Adriana", "Juliana", "Márcia", "Fernanda"};
const char* const kSurnames[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
                                 "Lima", "Gomes", "Ribeiro", "Carvalho", "Almeida", "Lopes", "Soares", "Araújo"};
const char* const kFarmWords[] = {"Boa Vista", "Santa Fé", "São João", "Três Irmãos", "Bela Vista", "Esperança",
                                  "Santa Luzia", "Água Limpa", "Primavera", "Recanto", "Paraíso", "Pontal"};

// The array's length as an int, ready for Random::below, so that the name lists can grow without a
// constant to update.
template <typename T, size_t N>
constexpr int count(const T (&)[N]) {
  return static_cast<int>(N);
}

// A small 24-bit Windows bitmap: a two-colour band with a diagonal.
QByteArray makeBitmap(int width, int height) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15
  // + 3) & ~3 = 16, while a width of 96 needs 288 and takes no padding.
  const int rowBytes = (width * 3 + 3) & ~3;
  const int imageBytes = rowBytes * height;
  QByteArray b;
  // Writes the low byte first, as the bitmap format requires, whatever the byte order of the
  // machine.
  auto u16 = [&](int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  auto u32 = [&](int v) { u16(v & 0xffff); u16((v >> 16) & 0xffff); };
  b.append("BM");
  // The file size: 14 bytes of file header, 40 of image header, then the pixels. For 96 by 32 that
  // is 54 + 288 * 32 = 9270.
  u32(54 + imageBytes);
  u32(0);
  // Where the pixels start, just after both headers.
  u32(54);
  u32(40);
  u32(width);
  // A positive height means that rows are stored from the bottom up, so y = 0 below is the bottom
  // row of the picture.
  u32(height);
  u16(1);
  u16(24);
  u32(0);
  u32(imageBytes);
  // Horizontal and vertical resolution in pixels per metre, about 72 dots per inch.
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = 0; y < height; ++y) {
    QByteArray row;
    for (int x = 0; x < width; ++x) {
      // The diagonal is three pixels thick: at x = 48 in a 96 by 32 image its centre is 48 * 32 /
      // 96 = 16, so y = 15, 16 and 17 belong to it.
      const bool line = std::abs(x * height / width - y) < 2;
      const bool top = y > height / 2;
      // Pixels are stored blue, green, red: white for the line, brown above the middle, blue
      // below.
      row.append(char(line ? 255 : top ? 40 : 200)).append(char(line ? 255 : top ? 90 : 30)).append(char(line ? 255 : top ? 160 : 30));
    }
    row.append(QByteArray(rowBytes - width * 3, '\0'));
    b.append(row);
  }
  return b;
}

// One prepared statement, run once per row. Each bind call fills the next parameter, so a chain
// must give the values in column order and end with run(). Every parameter has to be bound for
// each row, with null() where there is no value, because a reset keeps the old bindings and a
// skipped one would repeat the previous row's value. Inserters must be gone before the database is
// closed, as sqlite3_close refuses while statements remain.
class Inserter {
 public:
  Inserter(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) fail();
  }
  ~Inserter() { sqlite3_finalize(st_); }
  Inserter& i(std::int64_t v) { sqlite3_bind_int64(st_, ++n_, v); return *this; }
  Inserter& d(double v) { sqlite3_bind_double(st_, ++n_, v); return *this; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass temporaries.
  Inserter& t(const std::string& v) { sqlite3_bind_text(st_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); return *this; }
  Inserter& null() { sqlite3_bind_null(st_, ++n_); return *this; }
  Inserter& blob(const QByteArray& v) { sqlite3_bind_blob(st_, ++n_, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT); return *this; }
  // Zero stands for no value and is stored as NULL, so it suits only ids that start at 1.
  Inserter& optional(std::int64_t v) { return v ? i(v) : null(); }
  void run() {
    if (sqlite3_step(st_) != SQLITE_DONE) fail();
    // Makes the statement ready for another row; the parameter count restarts with it.
    sqlite3_reset(st_);
    n_ = 0;
  }

 private:
  [[noreturn]] void fail() { throw platform::Error(QString("Cannot write the demo data: %1").arg(sqlite3_errmsg(db_))); }
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int n_ = 0;
};

// Runs one or more statements separated by semicolons and stops at the first that fails.
void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied before the free below, since SQLite owns the message's memory.
    QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    throw platform::Error("Cannot write the demo data: " + text);
  }
}

std::string isoDay(double days) { return formatIsoDate(days); }

// Writes the rows step by step. production() needs the lines left by companiesAndLines() and the
// producer count left by places(), so run() must call it last.
class Generator {
 public:
  Generator(sqlite3* db, const DemoOptions& o) : db_(db), o_(o), rnd_(o.seed) {}

  DemoStatistics run() {
    companiesAndLines();
    places();
    products();
    storage();
    production();
    return stats_;
  }

 private:
  // Three companies: 1 with a logo and 2 without are permitted, 3 is not.
  void companiesAndLines() {
    Inserter company(db_, "INSERT INTO kalmo_fis__empresa VALUES (?1, ?2, ?3)");
    company.i(1).t("Frigorífico Boi Forte Ltda").blob(makeBitmap(96, 32)).run();
    company.i(2).t("Frigorífico Pantanal S.A.").null().run();
    company.i(3).t("Frigorífico Cerrado Ltda").blob(makeBitmap(64, 24)).run();
    stats_.companies = 3;
    Inserter line(db_, "INSERT INTO kalmo_pcp__linha_producao VALUES (?1, ?2, ?3, ?4)");
    const char* names[] = {"Desossa Traseiro", "Desossa Dianteiro", "Desossa Antiga (inativa)"};
    for (int c = 1; c <= 3; ++c)
      for (int l = 0; l < 3; ++l) {
        // The company is the tens digit: the second line of company 2 gets 2 * 10 + 1 + 1 = 22.
        const int id = c * 10 + l + 1;
        line.i(id).i(c).t(std::string(names[l]) + " - Unidade " + std::to_string(c)).i(l == 2 ? 0 : 1).run();
        // Only the first two lines of each company are candidates for production(); the third,
        // stored with 0, gets no production tables.
        if (l < 2) activeLines_.push_back({id, c});
      }
  }

  void places() {
    Inserter city(db_, "INSERT INTO kalmo_fin__cidade VALUES (?1, ?2, ?3)");
    Inserter cep(db_, "INSERT INTO kalmo_fin__cep VALUES (?1, ?2)");
    for (int i = 0; i < count(kCities); ++i) {
      city.i(i + 1).t(kCities[i].name).t(kCities[i].uf).run();
      for (int k = 0; k < 3; ++k) {
        char code[16];
        // Three codes per city, with cities 97 apart so that none collide: i = 1, k = 2 gives
        // 70099 and 020, so 70099020.
        std::snprintf(code, sizeof code, "%05d%03d", 70000 + i * 97 + k, k * 10);
        cep.t(code).i(i + 1).run();
        ceps_.push_back(code);
      }
    }
    // Grows with the volume: 100000 weighings give 60 + 20 = 80 producers. production() draws
    // producer ids from 1 to this number.
    producers_ = 60 + static_cast<int>(o_.weighings / 5000);
    Inserter party(db_, "INSERT INTO kalmo_ven__entidade VALUES (?1, ?2)");
    Inserter farm(db_, "INSERT INTO kalmo_pec__propriedade_rural VALUES (?1, ?2, ?3)");
    for (int p = 1; p <= producers_; ++p) {
      party.i(p).t(std::string(kFirstNames[rnd_.below(count(kFirstNames))]) + " " + kSurnames[rnd_.below(count(kSurnames))] +
                   " " + kSurnames[rnd_.below(count(kSurnames))]).run();
      farm.i(p).t(std::string("Fazenda ") + kFarmWords[rnd_.below(count(kFarmWords))] + " " + std::to_string(p))
          .t(ceps_[rnd_.below(static_cast<int>(ceps_.size()))]).run();
    }
  }

  void products() {
    Inserter product(db_, "INSERT INTO kalmo_ven__produto VALUES (?1, ?2, ?3)");
    // Ids run from 1 without gaps, which lets production() draw a product as 1 +
    // below(count(kCuts)).
    for (int i = 0; i < count(kCuts); ++i) product.i(i + 1).i(1001 + i).t(kCuts[i]).run();
  }

  void storage() {
    Inserter chamber(db_, "INSERT INTO kalmo_mat__camara VALUES (?1, ?2)");
    // The box inserts in production() draw chambers 1 to 6, so both counts must change together.
    for (int c = 1; c <= 6; ++c) chamber.i(c).t("Câmara de Estocagem " + std::to_string(c)).run();
    Inserter address(db_, "INSERT INTO kalmo_mat__endereco_almoxarifado VALUES (?1, ?2)");
    for (int a = 1; a <= 120; ++a) {
      char text[32];
      // Twenty positions per letter: a = 1 is Rua A, 01; a = 21 is Rua B, 01; a = 120 is Rua F,
      // 20. Pallets draw their address from the same 120.
      std::snprintf(text, sizeof text, "Rua %c - Posição %02d", 'A' + (a - 1) / 20, (a - 1) % 20 + 1);
      address.i(a).t(text).run();
    }
  }

  // Production tables in date order; each gets orders, animals slaughtered
  // the day before, boxes and weighings.
  void production() {
    const std::int64_t total = std::max<std::int64_t>(o_.weighings, 0);
    // About 2000 weighings per table, but at least 12 tables: 100000 weighings give 50, while
    // 10000 give 12 rather than 5.
    const int tables = static_cast<int>(std::max<std::int64_t>(12, total / 2000));
    const double start = daysFromCivil({2024, 1, 8, 0, 0, 0});
    const int spanDays = 180;

    Inserter table(db_, "INSERT INTO kalmo_pcp__tabela_pcp VALUES (?1, ?2, ?3, ?4)");
    Inserter order(db_, "INSERT INTO kalmo_pcp__ordem_producao VALUES (?1, ?2, ?3)");
    Inserter item(db_, "INSERT INTO kalmo_pcp__item_tabela_pcp VALUES (?1, ?2)");
    Inserter pallet(db_, "INSERT INTO kalmo_pcp__pallet VALUES (?1, ?2)");
    Inserter box(db_, "INSERT INTO kalmo_pcp__lote_entrada VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    Inserter animal(db_, "INSERT INTO kalmo_pec__registro_abate VALUES (?1, ?2, ?3, ?4, ?5)");
    Inserter history(db_, "INSERT INTO kalmo_pec__historico_abertura_camara_item VALUES (?1, ?2, ?3)");
    Inserter dia(db_, "INSERT INTO kalmo_pec__dia VALUES (?1, ?2, ?3)");
    Inserter gta(db_, "INSERT INTO kalmo_pec__gta VALUES (?1, ?2, ?3, ?4)");
    Inserter invoice(db_, "INSERT INTO kalmo_pec__nota_fiscal_produtor VALUES (?1, ?2, ?3, ?4)");
    Inserter purchase(db_, "INSERT INTO kalmo_pec__ordem_compra_gado VALUES (?1, ?2, ?3)");
    Inserter slaughterLot(db_, "INSERT INTO kalmo_pec__lote_abate VALUES (?1, ?2)");
    Inserter reception(db_, "INSERT INTO kalmo_pec__recebimento_gado VALUES (?1, ?2)");
    Inserter receivedItem(db_, "INSERT INTO kalmo_pcp__recepcao_item_rastreado VALUES (?1, ?2, ?3, ?4, ?5)");
    Inserter receptionItem(db_, "INSERT INTO kalmo_ven__item_recepcao_produto VALUES (?1, ?2)");
    Inserter weighing(db_, "INSERT INTO kalmo_pec__pesagem_desossa VALUES (?1, ?2, ?3, ?4, ?5, ?6)");

    // Kept across tables, because tables that share a day also share its slaughter numbering,
    // which must go on instead of restarting.
    std::map<int, int> sequenceOfDay;
    // Last id used of each kind. They are raised before use, so ids start at 1 and the first box
    // number is 100001.
    std::int64_t orderId = 0, itemId = 0, palletId = 0, boxId = 0, animalId = 0, diaId = 0, gtaId = 0, purchaseId = 0,
                 receptionId = 0, receivedId = 0, produced = 0, boxNumber = 100000;
    for (int t = 1; t <= tables; ++t) {
      // Spreads the remainder over the first tables so that the shares add up to the total: 100
      // weighings over 12 tables give four tables 9 and eight tables 8.
      const std::int64_t share = total / tables + (t <= total % tables ? 1 : 0);
      const auto& line = activeLines_[rnd_.below(static_cast<int>(activeLines_.size()))];
      // Spreads the tables evenly over the span in date order: 12 tables fall on days 0, 15, 30
      // and so on to 165; with more than 180, some share a day. The product is formed in 64 bits
      // before the division.
      const int dayOffset = static_cast<int>(static_cast<std::int64_t>(t - 1) * spanDays / tables);
      const double day = start + dayOffset;
      const CivilDateTime c = civilFromDays(day);
      char description[64];
      std::snprintf(description, sizeof description, "Desossa %02d/%02d/%04d - tabela %d", c.day, c.month, c.year, t);
      const std::int64_t tableId = 1000 + t;
      table.i(tableId).i(line.id).i(line.company).t(description).run();

      // Two orders: the day's morning and, now and then, one after midnight.
      std::int64_t orders[2];
      for (int k = 0; k < 2; ++k) {
        orders[k] = ++orderId;
        // The first order falls between 6:00 and 15:00 of the table's day, the second between 0:00
        // and 2:00 of the next. Both are inserted for each table; the weighings below decide how
        // much each is used.
        const double when = day + (k == 0 ? (6 + rnd_.below(10)) / 24.0 : 1.0 + rnd_.below(3) / 24.0);
        order.i(orders[k]).i(tableId).t(isoDay(when)).run();
      }
      const std::int64_t items[2] = {++itemId, ++itemId};
      item.i(items[0]).i(tableId).run();
      item.i(items[1]).i(tableId).run();

      // The animals of the table, slaughtered the day before, in lots of
      // one producer's purchase.
      const double slaughterDay = day - 1;
      const int slaughterKey = static_cast<int>(slaughterDay);
      // At least one animal even for an empty share, so the weighings have an id to draw from. A
      // share of 2000 gives 250.
      const std::int64_t animals = std::max<std::int64_t>(1, share / 8);
      std::vector<std::int64_t> animalIds;
      std::int64_t lotSize = 0, currentGta = 0, currentLot = 0;
      int lotKind = 0;
      for (std::int64_t a = 0; a < animals; ++a) {
        // The count starts at zero for each table, so its first animal opens a lot and no lot
        // spans two tables. The table's last lot may end short of its drawn size of 10 to 29.
        if (lotSize == 0) {
          // A new lot: 70% with documents (branch 1), 25% a purchase order
          // without documented reception (branch 2), 5% a purchase whose
          // reception has documents (returned by no branch).
          lotSize = 10 + rnd_.below(20);
          const int producer = 1 + rnd_.below(producers_);
          const int roll = rnd_.below(100);
          lotKind = roll < 70 ? 1 : roll < 95 ? 2 : 3;
          if (lotKind == 1) {
            // One number serves as the id of both the invoice and the gta row; the lots of kind 3
            // draw from the same counter, so the ids stay unique.
            const std::int64_t nf = ++gtaId;
            invoice.i(nf).i(producer).i(producer).t(std::to_string(20000 + nf)).run();
            char number[32];
            // The letter cycles with the number: 27 gives 000027-B, as 27 % 26 is 1.
            std::snprintf(number, sizeof number, "%06lld-%c", static_cast<long long>(nf), 'A' + static_cast<int>(nf % 26));
            gta.i(nf).t(number).i(nf).null().run();
            currentGta = nf;
          } else {
            const std::int64_t pid = ++purchaseId;
            purchase.i(pid).i(producer).i(producer).run();
            // The slaughter lot takes the purchase's id, so currentLot can stand for both.
            slaughterLot.i(pid).i(pid).run();
            currentLot = pid;
            if (lotKind == 3) {
              const std::int64_t rid = ++receptionId;
              reception.i(rid).i(pid).run();
              const std::int64_t g = ++gtaId;
              invoice.i(g).i(producer).i(producer).t(std::to_string(20000 + g)).run();
              // Unlike the gta of a kind 1 lot, this one carries the reception's id. The dia row
              // that follows is linked to it but to no animal.
              gta.i(g).t("R" + std::to_string(g)).i(g).i(rid).run();
              const std::int64_t d = ++diaId;
              dia.i(d).t(std::to_string(105000000000000LL + d)).i(g).run();
            }
          }
        }
        --lotSize;
        const std::int64_t id = ++animalId;
        const int seq = ++sequenceOfDay[slaughterKey];
        // An animal has either its own dia row or its slaughter lot, with NULL in the other
        // column, which is what tells the kinds of lot apart.
        if (lotKind == 1) {
          const std::int64_t d = ++diaId;
          dia.i(d).t(std::to_string(105000000000000LL + d)).i(currentGta).run();
          animal.i(id).t(isoDay(slaughterDay)).i(seq).i(d).null().run();
        } else {
          animal.i(id).t(isoDay(slaughterDay)).i(seq).null().i(currentLot).run();
        }
        // Each half is drawn on its own, so some animals have one history row and a few have none.
        // Values run from 5.40 to 6.39.
        for (const char* half : {"A", "B"})
          if (rnd_.chance(92)) history.i(id).t(half).d(5.40 + rnd_.below(100) / 100.0).run();
        animalIds.push_back(id);
      }
      stats_.animals += animals;

      // Boxes of about four weighings each.
      std::vector<std::int64_t> boxes;
      const std::int64_t boxCount = std::max<std::int64_t>(1, share / 4);
      std::int64_t palletOfTable = 0;
      for (std::int64_t b = 0; b < boxCount; ++b) {
        // Starts a pallet every 40 boxes, the first at b = 0, so palletOfTable is set before a box
        // uses it. A table of 500 boxes gets 13 pallets.
        if (b % 40 == 0) {
          palletOfTable = ++palletId;
          pallet.i(palletOfTable).i(1 + rnd_.below(120)).run();
        }
        // Boxes alternate between the table's two items through b % 2.
        const std::int64_t id = ++boxId;
        // A few boxes lack a chamber (left out of the box list).
        box.i(id).i(++boxNumber).null().i(items[b % 2]).optional(rnd_.chance(97) ? 1 + rnd_.below(6) : 0).i(palletOfTable).run();
        boxes.push_back(id);
      }
      stats_.boxes += boxCount;

      // Received traced items: their own boxes, weighed without an animal.
      std::vector<std::int64_t> receivedBoxes;
      for (int r = 0; r < 2; ++r) {
        const std::int64_t rid = ++receivedId;
        const bool phKnown = rnd_.chance(80);
        // The chain is split because the next value may be NULL. ins is receivedItem itself, which
        // remembers its position, so binding carries on with the fourth column's value after this
        // one.
        auto& ins = receivedItem.i(rid).t(isoDay(slaughterDay - 2 - rnd_.below(3)));
        if (phKnown) ins.d(5.40 + rnd_.below(100) / 100.0);
        else ins.null();
        ins.i(900000 + rid).t(std::to_string(205000000000000LL + rid)).run();
        receptionItem.i(rid).i(rid).run();
        const std::int64_t id = ++boxId;
        // Filled the other way round from the table's own boxes: the received item is set, the
        // table item and pallet are NULL.
        box.i(id).i(++boxNumber).i(rid).null().i(1 + rnd_.below(6)).null().run();
        receivedBoxes.push_back(id);
      }
      // A box neither of the table's items nor received: its weighings
      // without an animal are returned by no branch.
      const std::int64_t strayBox = ++boxId;
      box.i(strayBox).i(++boxNumber).null().null().null().null().run();

      for (std::int64_t w = 0; w < share; ++w) {
        // Rolls 0 to 93 weigh one of the table's animals, 94 to 98 a received box, and 99 the
        // stray box.
        const int roll = rnd_.below(100);
        // The first order takes about 85% of the weighings.
        const std::int64_t orderOf = orders[rnd_.chance(85) ? 0 : 1];
        const int product = 1 + rnd_.below(count(kCuts));
        char label[48];
        // Between 0.800 and 32.000.
        const double weight = rnd_.thousandths(800, 32000);
        if (roll < 94) {
          const std::int64_t a = animalIds[rnd_.below(static_cast<int>(animalIds.size()))];
          const char side = rnd_.chance(50) ? 'A' : 'B';
          // Fourteen digits of animal id, the side, three of product: animal 57, side B, product 4
          // gives 00000000000057B004. The two branches below put the box id in place of the
          // animal's.
          std::snprintf(label, sizeof label, "%014lld%c%03d", static_cast<long long>(a), side, product);
          weighing.i(orderOf).i(a).i(product).i(boxes[rnd_.below(static_cast<int>(boxes.size()))]).t(label).d(weight).run();
        } else if (roll < 99) {
          const std::int64_t b = receivedBoxes[rnd_.below(2)];
          std::snprintf(label, sizeof label, "%014lld%c%03d", static_cast<long long>(b), 'A', product);
          weighing.i(orderOf).null().i(product).i(b).t(label).d(weight).run();
        } else {
          std::snprintf(label, sizeof label, "%014lld%c%03d", static_cast<long long>(strayBox), 'B', product);
          weighing.i(orderOf).null().i(product).i(strayBox).t(label).d(weight).run();
        }
      }
      produced += share;
      stats_.productionTables += 1;
      stats_.productionOrders += 2;
    }
    stats_.weighings = produced;
  }

  struct Line {
    int id;
    int company;
  };

  sqlite3* db_;
  // A reference, so the options must outlive the generator.
  const DemoOptions& o_;
  Random rnd_;
  DemoStatistics stats_;
  std::vector<Line> activeLines_;
  std::vector<std::string> ceps_;
  int producers_ = 0;
};

}  // namespace

DemoStatistics generateDemoDatabase(const QString& path, const DemoOptions& options) {
  QElapsedTimer timer;
  timer.start();
  // Refused before anything on disk is touched.
  if (options.server.password.isEmpty() || options.server.rolePassword.isEmpty())
    throw platform::Error("The demo database needs an account password and a role password");
  const QFileInfo target(path);
  if (!target.absoluteDir().exists()) throw platform::Error(QString("The folder of %1 does not exist").arg(path));
  // Built beside the target and moved over it once complete.
  const QString temporary = target.absoluteFilePath() + ".partial";
  // Clears what an interrupted run may have left; its tables would otherwise still be in the file
  // when they are created again.
  QFile::remove(temporary);
  QFile::remove(temporary + "-journal");
  sqlite3* db = nullptr;
  const QByteArray file = QFile::encodeName(temporary);
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite can return a handle even when opening fails. It holds the message, which is read
    // before the handle is closed.
    QString m = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    throw platform::Error(QString("Cannot create %1: %2").arg(temporary, m));
  }
  DemoStatistics stats;
  try {
    // Speed matters more than recovery here, since a failed build is deleted whole. The page size
    // must be set before the first table is created, and these settings come before BEGIN because
    // some cannot change inside a transaction. The negative cache size is in KiB.
    exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -200000; PRAGMA page_size = 8192");
    exec(db, "BEGIN");
    createSuiteTables(db);
    createServerTables(db, options.server);
    Generator generator(db, options);
    stats = generator.run();
    // Built after the rows, so that the inserts need not keep these indexes up to date.
    createSuiteIndexes(db);
    exec(db, "COMMIT");
    // Must follow COMMIT, as the journal mode cannot change during a transaction.
    exec(db, "PRAGMA journal_mode = DELETE");
  } catch (...) {
    // The generator's statements are already finalized by the unwinding, so the handle can close,
    // and the file is closed before it is removed.
    sqlite3_close(db);
    QFile::remove(temporary);
    throw;
  }
  sqlite3_close(db);
  // QFile::rename does not overwrite, so an existing target has to go first.
  QFile::remove(path);
  if (!QFile::rename(temporary, path)) {
    QFile::remove(temporary);
    throw platform::Error(QString("Cannot write %1").arg(path));
  }
  stats.seconds = timer.elapsed() / 1000.0;
  return stats;
}

}  // namespace host
