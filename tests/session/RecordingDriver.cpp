/*
 * Stands in for a database by noting each executed statement with its bound values in a shared
 * DriverScript. The factory hands the same script to each driver it makes, and the driver hands it
 * to its statements, so a test can read the record after the connection has closed. Queries return
 * no columns and no rows.
 */
#include "tests/session/RecordingDriver.h"

#include <QRegularExpression>

namespace testing_support {
namespace {

class RecordingStatement : public data::DriverStatement {
 public:
  RecordingStatement(std::shared_ptr<DriverScript> script, QString sql) : script_(std::move(script)), sql_(std::move(sql)) {
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = param.globalMatch(sql_); it.hasNext();) {
      QString name = it.next().captured(1);
      // A name used twice, even in another case, is listed once: ":Empresa" and ":empresa" give
      // one parameter.
      if (!names_.contains(name, Qt::CaseInsensitive)) names_ << name;
    }
  }
  QStringList parameterNames() const override { return names_; }
  void bind(const QString& name, const platform::Value& value, data::DataType) override {
    bound_.emplace_back(name, value);
  }
  void execute() override {
    // Throws before the statement is recorded, so executed holds successes only. The emptiness
    // test is needed because every string contains the empty string.
    if (!script_->failWhenContains.isEmpty() && sql_.contains(script_->failWhenContains))
      throw data::DatabaseError(script_->failureMessage + " [" + sql_ + "]");
    script_->executed.push_back({sql_, bound_});
  }
  int columnCount() const override { return 0; }
  data::ColumnInfo column(int) const override { return {}; }
  bool next() override { return false; }
  data::CellView cell(int) const override { return {}; }
  std::int64_t rowsAffected() const override { return 0; }

 private:
  std::shared_ptr<DriverScript> script_;
  QString sql_;
  QStringList names_;
  std::vector<std::pair<QString, platform::Value>> bound_;
};

}  // namespace

std::unique_ptr<data::DriverStatement> RecordingDriver::prepare(const QString& sql) {
  return std::make_unique<RecordingStatement>(script_, sql);
}

data::Connection::DriverFactory RecordingDriver::factory(std::shared_ptr<DriverScript> script) {
  return [script](const data::ConnectionParams&) { return std::make_unique<RecordingDriver>(script); };
}

}  // namespace testing_support
