/*
 * Gives each lookup test a private copy of one prepared database and an open session on it, and
 * supplies the keyboard and mouse helpers the tests drive the dialogs with. The prepared file is
 * written on the first request and copied afterwards, so a test's changes do not reach the next
 * one. The constructor opens the library's connection on the copy and publishes the library
 * through Global_Library; the destructor withdraws it. The key helpers send to the widget that has
 * the focus, so a test activates its window and sets the focus first.
 */
#include "tests/lookup/LookupFixture.h"

#include <QFile>
#include <QKeyEvent>

#include "data_access/Query.h"
#include "embedded_db/server/Database.h"
#include "tests/embedded_db/SuiteFixture.h"

namespace lookup_test {

// The position decides the id: the first text becomes table 301, the eighth 308. Other tests
// select 301 and 302 by number, so new texts belong at the end.
const QStringList kHostileTexts = {
    "x' OR '1'='1",
    "'; DROP TABLE kalmo_pcp.tabela_pcp; --",
    "Promoção 50% off",
    "a_b",
    "c:\\dir\\x'",
    "/* nota */ fim",
    "SELECT descricao FROM dual",
    "\"Descrição\" = 1",
};

namespace {

// The shared fixture with the hostile descriptions added, written once.
QString fixtureFile() {
  // Static, so the directory and the prepared file last until the program ends.
  static QTemporaryDir dir;
  static QString path;
  if (path.isEmpty()) {
    const QString file = dir.filePath("lookup.db");
    testing_edb::writeFixtureFile(file);
    auto db = embedded::Database::open(file, testing_edb::kUser, testing_edb::kPassword);
    db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + testing_edb::kRolePassword);
    for (int i = 0; i < kHostileTexts.size(); ++i) {
      QString text = kHostileTexts[i];
      // Quotes are doubled for the literal, so x' OR becomes x'' OR. The text goes in with the
      // last arg, so the percent sign in "50% off" is not scanned as a place marker.
      db->execute(QString("insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, "
                          "descricao) values (%1, 10, 1, '%2')")
                      .arg(301 + i)
                      .arg(text.replace("'", "''")));
    }
    // Set only after every insert, so a call that ends early with an exception leaves path empty
    // and the next call starts over.
    path = file;
  }
  return path;
}

}  // namespace

// env_ is declared before library_, so the role password is in the environment before the
// connection opens.
LookupTest::LookupTest() : env_({{"RASTREIO_ROLE_PASSWORD", testing_edb::kRolePassword}}) {
  const QString path = dir_.filePath("suite.db");
  QFile::copy(fixtureFile(), path);
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Global_Library = &library_;
  data::ConnectionParams& p = library_.DBXConnection.params();
  p.set("Database", path);
  p.set("User_Name", testing_edb::kUser);
  p.set("Password", testing_edb::kPassword);
  p.set("DEFAULT COMPANY", "1");
  library_.DBXConnection.open();
}

// Runs before the members are destroyed, so the global pointer never refers to a dead library.
LookupTest::~LookupTest() { Global_Library = nullptr; }

QStringList LookupTest::rows(const QString& sql) {
  QStringList out;
  data::withTemporaryQuery(connection(), [&](data::Query& q) {
    q.setSqlText(sql);
    q.open();
    for (; !q.eof(); q.next()) {
      QStringList cells;
      for (int i = 0; i < q.fieldCount(); ++i) cells << q.field(i).asString();
      out << cells.join('|');
    }
  });
  return out;
}

void LookupTest::exec(const QString& sql) {
  data::withTemporaryQuery(connection(), [&](data::Query& q) {
    q.setSqlText(sql);
    q.execSql();
  });
}

QString LookupTest::databaseFingerprint() {
  QStringList parts;
  for (const char* table : {"kalmo_pcp.tabela_pcp", "kalmo_pcp.linha_producao", "kalmo_pcp.ordem_producao",
                            "kalmo_fis.empresa", "kalmo_pcp.lote_entrada"})
    parts << rows(QString("select count(*) from %1").arg(table));
  // Ordered by id, so equal contents give equal text. This table is compared by description, the
  // others by their row counts.
  parts << rows("select id_tabela_pcp || '=' || descricao from kalmo_pcp.tabela_pcp order by id_tabela_pcp");
  return parts.join('\n');
}

void activate(QWidget& window) {
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  (void)QTest::qWaitForWindowActive(&window);
}

QWidget* focused() { return QApplication::focusWidget(); }

void typeText(const QString& text) {
  // Taken once: the whole text goes to this widget even if a key moves the focus.
  QWidget* w = focused();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  for (QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(w, c.toLatin1());
    } else {  // a character with no key of its own: an event with its text
      QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &down);
      QApplication::sendEvent(w, &up);
    }
  }
}

void press(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* w = focused();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  QTest::keyClick(w, Qt::Key(key), modifiers);
}

void clickTitle(QHeaderView& header, int section, Qt::KeyboardModifiers modifiers) {
  const QPoint at(header.sectionViewportPosition(section) + 4, header.height() / 2);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, modifiers, at);
}

void doubleClickCell(QTableView& view, int row, int column) {
  const QPoint at = view.visualRect(view.model()->index(row, column)).center();
  // A real double click begins with a single one, which also makes the row current.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

QStringList column(data::ClientDataSet& cds, int field) {
  QStringList out;
  // Reads by row number, without moving the current record.
  for (int r = 0; r < cds.recordCount(); ++r) out << cds.valueAt(r, field).toText();
  return out;
}

QStringList column(data::ClientDataSet& cds, const QString& field) {
  return column(cds, cds.fieldByName(field).index());
}

}  // namespace lookup_test
