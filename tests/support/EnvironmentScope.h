#pragma once
// Sets (or, with a null value, unsets) environment variables for a scope and
// restores them after.
#include <QByteArray>
#include <initializer_list>
#include <utility>
#include <vector>

namespace testing_support {

class EnvironmentScope {
 public:
  EnvironmentScope(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
      if (value) qputenv(name, value);
      else qunsetenv(name);
    }
  }
  ~EnvironmentScope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->wasSet) qputenv(it->name, it->value);
      else qunsetenv(it->name);
    }
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  struct Saved { const char* name; bool wasSet; QByteArray value; };
  std::vector<Saved> saved_;
};

}  // namespace testing_support
