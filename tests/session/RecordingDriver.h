#pragma once
// A driver that records the statements a connection runs, with their bound
// parameters, and fails those a test names. For checking what the session
// sends, in which order, without a database.
#include <QStringList>
#include <memory>
#include <vector>

#include "data_access/Connection.h"
#include "data_access/Driver.h"

namespace testing_support {

struct RecordedStatement {
  QString sql;
  std::vector<std::pair<QString, platform::Value>> params;
};

struct DriverScript {
  std::vector<RecordedStatement> executed;
  // A statement that contains this text fails with the message (the
  // statement's text is appended to it, as some databases quote it back).
  QString failWhenContains;
  QString failureMessage;
};

class RecordingDriver : public data::Driver {
 public:
  explicit RecordingDriver(std::shared_ptr<DriverScript> script) : script_(std::move(script)) {}
  void open(const data::ConnectionParams&) override { open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::unique_ptr<data::DriverStatement> prepare(const QString& sql) override;
  QString name() const override { return "recording"; }

  // A factory for Connection::setDriverFactory sharing one script.
  static data::Connection::DriverFactory factory(std::shared_ptr<DriverScript> script);

 private:
  std::shared_ptr<DriverScript> script_;
  bool open_ = false;
};

}  // namespace testing_support
