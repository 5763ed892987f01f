#pragma once
// Qt's own translations while the module's windows are shown: the texts of
// Qt's file, print and page-setup dialogs and of its standard buttons in the
// language of the locale (QLocale(): the system's, unless the host chose
// another), from Qt's translation files (Debian's qt6-translations-l10n).
//
// The translator is installed when the first followed window is shown and
// removed when the last one is hidden or destroyed, so a Qt host's own
// windows are left as they were between the module's calls. A host that
// has installed a translator of Qt's texts itself gets no second one: its
// choice stands. The module's own texts are not Qt's and never change.
#include <QObject>
#include <QSet>
#include <memory>

class QTranslator;
class QWidget;

namespace platform {

class QtTranslations : public QObject {
 public:
  QtTranslations();
  ~QtTranslations() override;

  // Holds the translations while the window is shown.
  void follow(QWidget* window);

  // Whether this object's translator is installed now.
  bool installed() const { return installed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void shown(QObject* window);
  void gone(QObject* window);

  QSet<QObject*> shown_;
  std::unique_ptr<QTranslator> translator_;
  bool installed_ = false;
};

}  // namespace platform
