/*
 * Writes log entries through the session module and compares the resulting files byte for byte.
 * The fixture replaces the module's program folder and clock with a temporary folder and a fixed
 * moment, which makes file names and time stamps predictable.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "session/U_Global_Library.h"

namespace {

class SaveLog : public ::testing::Test {
 protected:
  SaveLog() {
    library_.PastaDoExecutavel = [this] { return dir_.path() + "/bin"; };
    // 5 March 2024 at 14:07:09 appears as 240305 in file names and as 05/03/2024 14:07:09 in
    // entries.
    library_.Relogio = [] { return platform::DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
  }
  QByteArray read(const QString& name) const {
    QFile f(dir_.path() + "/bin/LogPDV/" + name);
    // The marker tells a file that cannot be opened from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir_;
  TGlobal_Library library_;
};

}  // namespace

TEST_F(SaveLog, EntryFormsFileNamesAndAppending) {
  // INICIO leaves the text without a time stamp, and FIM also adds a blank line after it. A text
  // with both takes the INICIO form.
  library_.SaveLog("Processo INICIO lote", "");
  library_.SaveLog("Processo FIM lote", "");
  library_.SaveLog("INICIO e FIM", "");
  library_.SaveLog("pesagem gravada", "");
  EXPECT_EQ(read("Notificacoes_240305.txt"),
            QByteArray("Processo INICIO lote\r\n"
                       "Processo FIM lote\r\n\r\n"
                       "INICIO e FIM\r\n"
                       "05/03/2024 14:07:09 - pesagem gravada\r\n"));

  library_.SaveLog("primeira", "Balanca");
  library_.SaveLog("segunda", "Balanca");
  EXPECT_EQ(read("Balanca240305.txt"),
            QByteArray("05/03/2024 14:07:09 - primeira\r\n05/03/2024 14:07:09 - segunda\r\n"));
}

TEST_F(SaveLog, SearchesAreCaseSensitive) {
  library_.SaveLog("inicio fim", "x");
  EXPECT_EQ(read("x240305.txt"), QByteArray("05/03/2024 14:07:09 - inicio fim\r\n"));
}

TEST_F(SaveLog, WritesNothingWhenTheFolderCannotBeMade) {
  QFile blocker(dir_.path() + "/blocked");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
  blocker.close();
  // The log folder would now lie beneath a regular file, so creating it has to fail.
  library_.PastaDoExecutavel = [this] { return dir_.path() + "/blocked"; };
  EXPECT_NO_THROW(library_.SaveLog("mensagem", ""));
  EXPECT_FALSE(QDir(dir_.path() + "/blocked/LogPDV").exists());
}
