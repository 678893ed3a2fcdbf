/*
 * Loads translations into QTranslator objects by locale. With an application, the installed
 * translators answer; without one, TranslatedText falls back on a translator of its own, loaded
 * through the same LoadOwn.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Where the build puts the .qm files of translations/ (src/platform/CMakeLists.txt).
const QString kOwnFolder = QStringLiteral(":/dayleaf/i18n");

bool LoadOwn(QTranslator& translator, const QLocale& locale)
{
    // Tries the locale's UI languages in turn, each from specific to general: for de_AT,
    // dayleaf_de_AT before dayleaf_de.
    return translator.load(locale, QStringLiteral("dayleaf"), QStringLiteral("_"), kOwnFolder);
}

} // namespace

bool HasTranslation(const QLocale& locale)
{
    QTranslator translator;
    return LoadOwn(translator, locale);
}

bool InstallTranslations(QCoreApplication& application)
{
    const QLocale locale = QLocale::system();
    // Installing does not pass ownership; the application as parent frees the translator.
    auto* own = new QTranslator(&application);
    const bool found = LoadOwn(*own, locale);
    if (found)
        QCoreApplication::installTranslator(own);
    else
        delete own;
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return found;
}

QString TranslatedText(const char* context, const char* source)
{
    if (QCoreApplication::instance())
        return QCoreApplication::translate(context, source);
    // Loaded once, at the first call without an application; a failed load is remembered as null
    // and not retried.
    static QTranslator* const translator = [] {
        auto* loaded = new QTranslator;
        if (!LoadOwn(*loaded, QLocale::system())) {
            delete loaded;
            return static_cast<QTranslator*>(nullptr);
        }
        return loaded;
    }();
    const QString text = translator ? translator->translate(context, source) : QString();
    // QTranslator gives an empty string for a text it lacks.
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}
