/*
 * Picks one language code from the locale variables and loads the catalogues for it.
 * InstallLanguage supplies ChooseLanguage with the process environment and a test for a built-in
 * translation; as both are passed as functions, the choice can be run on made-up values. The
 * program's own catalogue and Qt's are then loaded separately, so a missing one does not hold back
 * the other.
 */
#include "desktop/language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace ksr {
namespace {

const QString kSourceLanguage = QStringLiteral("ru");

// "en_GB.UTF-8@euro" -> "en"; "C", "POSIX" and "" name no language.
QString LanguageOf(const QByteArray& locale) {
    QByteArray code = locale;
    for (char end : {'_', '.', '@', '-'}) {
        if (const qsizetype at = code.indexOf(end); at >= 0) code.truncate(at);
    }
    // Compared after the cut, so "C.UTF-8" counts as "C" as well.
    if (code == "C" || code == "POSIX") return {};
    return QString::fromLatin1(code).toLower();
}

QString TranslationFile(const QString& language) { return QStringLiteral(":/i18n/ksr_%1.qm").arg(language); }

// The application owns a translator that installs; one that fails to load or install is deleted at
// once instead of lingering until exit.
bool Install(QCoreApplication& app, const QString& file, const QString& folder = QString()) {
    auto* translator = new QTranslator(&app);
    if (translator->load(file, folder) && QCoreApplication::installTranslator(translator)) return true;
    delete translator;
    return false;
}

}  // namespace

QString ChooseLanguage(const std::function<QByteArray(const char*)>& environment,
                       const std::function<bool(const QString&)>& translated) {
    QByteArray messages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = environment(name);
        // A variable that is set but empty counts as unset, and the next one is asked.
        if (!messages.isEmpty()) break;
    }
    const QString own = LanguageOf(messages);
    // Returns before LANGUAGE is read, so a C or POSIX locale overrides that list.
    if (own.isEmpty()) return kSourceLanguage;
    QStringList preferred;
    // With LANGUAGE "de:en", LANG "fr_FR" and only "en" translated, the list is de, en, fr and the
    // result is "en". An unset LANGUAGE leaves one empty entry, which the loop below skips.
    for (const QByteArray& entry : environment("LANGUAGE").split(':')) preferred << LanguageOf(entry);
    preferred << own;
    for (const QString& language : preferred) {
        if (language == kSourceLanguage || (!language.isEmpty() && translated(language))) return language;
    }
    return kSourceLanguage;
}

void InstallLanguage(QCoreApplication& app) {
    const QString language = ChooseLanguage([](const char* name) { return qgetenv(name); },
                                            [](const QString& code) { return QFile::exists(TranslationFile(code)); });
    if (language != kSourceLanguage) Install(app, TranslationFile(language));
    // Qt's own texts are English at the source: its file dialog, message boxes, the command line's usage.
    if (language != QLatin1String("en")) {
        // Russian comes here too: the program's texts need no file for it, but Qt's do.
        Install(app, QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

}  // namespace ksr
