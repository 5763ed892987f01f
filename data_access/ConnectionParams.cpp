/*
 * Keeps connection parameters as a list of name and value pairs, searched from the front without
 * regard to letter case. Pairs enter only through set(), which holds each name to one pair, so a
 * lookup can stop at its first match.
 */
#include "data_access/Driver.h"

namespace data {

QString ConnectionParams::value(const QString& name) const {
  for (const auto& item : items_)
    if (item.first.compare(name, Qt::CaseInsensitive) == 0) return item.second;
  // A parameter set to a null string reads the same; contains() tells the two apart.
  return {};
}

bool ConnectionParams::contains(const QString& name) const {
  for (const auto& item : items_)
    if (item.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void ConnectionParams::set(const QString& name, const QString& value) {
  for (auto& item : items_) {
    if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
      // Place and first spelling stay: "Database" set again as "DATABASE" is still listed as
      // "Database".
      item.second = value;
      return;
    }
  }
  items_.append({name, value});
}

void ConnectionParams::remove(const QString& name) {
  items_.removeIf([&](const QPair<QString, QString>& item) { return item.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList ConnectionParams::names() const {
  QStringList out;
  for (const auto& item : items_) out << item.first;
  return out;
}

QString ConnectionParams::describeWithoutSecrets() const {
  QStringList lines;
  for (const auto& item : items_) {
    bool secret = item.first.contains("password", Qt::CaseInsensitive) || item.first.contains("pwd", Qt::CaseInsensitive);
    lines << item.first + "=" + (secret ? QString("***") : item.second);
  }
  return lines.join('\n');
}

}  // namespace data
