#include "platform_ui/QtTranslations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace platform {
namespace {

// Whether a translator of Qt's own texts is installed already: a standard
// button's text that Qt translates reads differently then.
bool qtTextsTranslated() {
  return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

}  // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
  if (installed_) QCoreApplication::removeTranslator(translator_.get());
}

void QtTranslations::follow(QWidget* window) {
  window->installEventFilter(this);
  connect(window, &QObject::destroyed, this, [this](QObject* w) { gone(w); });
  if (window->isVisible()) shown(window);
}

bool QtTranslations::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) shown(watched);
  else if (event->type() == QEvent::Hide) gone(watched);
  return false;
}

void QtTranslations::shown(QObject* window) {
  shown_.insert(window);
  if (installed_ || qtTextsTranslated()) return;
  // Loaded at each installing: the locale may have changed since.
  translator_ = std::make_unique<QTranslator>();
  if (!translator_->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;  // no translation for this language (English, for one): Qt's texts as they are
  installed_ = QCoreApplication::installTranslator(translator_.get());
}

void QtTranslations::gone(QObject* window) {
  shown_.remove(window);
  if (shown_.isEmpty() && installed_) {
    QCoreApplication::removeTranslator(translator_.get());
    installed_ = false;
  }
}

}  // namespace platform
