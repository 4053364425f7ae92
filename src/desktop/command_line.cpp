/*
 * Splits argv into options and file words, then turns the words into existing paths.
 * ParseCommandLine lets Qt judge a decoded copy for the options but collects the words from the
 * raw bytes. When it sets exitCode, the texts to print are in the result and the words are not
 * collected. ResolveArguments takes the words with the folder they are relative to, converts file
 * URIs, and sorts each into paths or reports. Neither function prints or exits; that is left to
 * the caller.
 */
#include "desktop/command_line.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

#include "platform/errors.h"

namespace ksr {
namespace {


QCommandLineOption EnqueueOption() {
    return QCommandLineOption({QStringLiteral("e"), QStringLiteral("enqueue")},
                              QCoreApplication::translate("CommandLine", "Добавить в плейлист, ничего не запуская."));
}

QCommandLineOption NewInstanceOption() {
    return QCommandLineOption(QStringLiteral("new-instance"),
                              QCoreApplication::translate("CommandLine", "Запустить свой плеер, не передавая файлы уже запущенному."));
}

QCommandLineOption FreshOption() {
    return QCommandLineOption(QStringLiteral("fresh"),
                              QCoreApplication::translate("CommandLine", "Начать с пустого плейлиста, не трогая сохранённый."));
}

// The usage names the program as it was started: Qt takes the application object's first argument,
// or without one writes a placeholder.
QString Usage(const QCommandLineParser& parser, const QString& program) {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), program);
    return text;
}

bool HasScheme(const QByteArray& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(QString::fromLatin1(text)).hasMatch();
}

}  // namespace

// The outcomes are tried in a fixed order: a wrong option gives status 2 even beside --help, and
// --help wins over --version.
CommandLine ParseCommandLine(const std::vector<QByteArray>& argv) {
    CommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("CommandLine", "ksr3.1, проигрыватель со сменными скинами."));
    parser.addPositionalArgument(QCoreApplication::translate("CommandLine", "файлы"),
                                 QCoreApplication::translate("CommandLine", "Медиафайлы, папки, плейлисты .pls или адреса file:// для воспроизведения."),
                                 QCoreApplication::translate("CommandLine", "[ФАЙЛ|ПАПКА|URI...]"));
    const QCommandLineOption enqueue = EnqueueOption(), newInstance = NewInstanceOption(), fresh = FreshOption();
    parser.addOption(enqueue);
    parser.addOption(newInstance);
    parser.addOption(fresh);
    // Qt's own help option would also offer Qt's options, which the player does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QCoreApplication::translate("CommandLine", "Показать эту справку."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CommandLine", "Показать версию."));
    parser.addOption(help);
    parser.addOption(version);

    QStringList args;
    for (const QByteArray& a : argv) args << QString::fromLocal8Bit(a);
    // Qt's parser takes the first element as the program's name, and first() below needs a list
    // that is not empty.
    if (args.isEmpty()) args << QStringLiteral("ksr");
    // Keeps what follows the last slash: "/usr/bin/ksr" becomes "ksr", and a name without a slash
    // stays whole.
    const QString program = args.first().section(QLatin1Char('/'), -1);
    // parse() only reports failure, where process() would print and end the program itself.
    if (!parser.parse(args)) {
        result.exitCode = 2;
        result.standardError = parser.errorText() + QLatin1Char('\n') + Usage(parser, program);
        return result;
    }
    if (parser.isSet(help)) {
        result.exitCode = 0;
        result.standardOutput = Usage(parser, program);
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.standardOutput = QStringLiteral("ksr3.1 %1\n").arg(QLatin1String(KSR_VERSION));
        return result;
    }
    result.enqueue = parser.isSet(enqueue);
    result.newInstance = parser.isSet(newInstance);
    result.fresh = parser.isSet(fresh);
    // Every option is a flag, so the arguments are the words that are not options, or all after
    // "--"; taken from argv itself, so a name that is not valid in the locale keeps its bytes.
    bool onlyArguments = false;
    // Starts after the program's name. "-e a.mp3 -- -b.mp3" yields "a.mp3" and "-b.mp3"; a lone
    // "-" is an argument too. An option that took a separate value would break this loop, since
    // its value would be collected as a file.
    for (size_t i = 1; i < argv.size(); ++i) {
        const QByteArray& a = argv[i];
        if (!onlyArguments && a == "--") {
            onlyArguments = true;
        } else if (onlyArguments || !a.startsWith('-') || a == "-") {
            result.arguments.push_back(a);
        }
    }
    return result;
}

// Keeps the order of the arguments and any duplicates. One bad argument adds a report and the loop
// goes on to the next.
ResolvedArguments ResolveArguments(const std::vector<QByteArray>& arguments, const QByteArray& currentFolder) {
    ResolvedArguments result;
    // Adds the slash only where it is lacking, so the root folder "/" does not turn into "//".
    const QByteArray folder = currentFolder.endsWith('/') ? currentFolder : currentFolder + '/';
    for (const QByteArray& argument : arguments) {
        QByteArray path = argument;
        struct stat st;
        // A name that exists is a file even when it looks like a URI ("a:b.mp3").
        const QByteArray asPath = argument.startsWith('/') ? argument : folder + argument;
        const bool isPath = !argument.isEmpty() && ::stat(asPath.constData(), &st) == 0;
        // Reached with "a:b.mp3" only when no such file exists; it then reads as a URI of scheme
        // "a" and is refused as not local.
        if (!isPath && HasScheme(argument)) {
            QUrl url(QString::fromUtf8(argument), QUrl::StrictMode);
            const bool local = url.isValid() && url.isLocalFile() &&
                               (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
            if (!local) {
                result.reports << QCoreApplication::translate("Reports", "Не удалось открыть \"%1\": воспроизводятся только локальные файлы")
                                      .arg(ShortName(QString::fromLocal8Bit(argument)));
                continue;
            }
            url.setHost(QString());  // "localhost" would come back as a network path
            path = QFile::encodeName(url.toLocalFile());
        }
        // stat stops reading at the first NUL, so the path is cut there to keep what is returned
        // the same as what was checked.
        if (path.contains('\0')) path.truncate(path.indexOf('\0'));
        // An empty path stays empty; with the folder put before it, it would name the folder
        // itself and pass the check below.
        if (!path.isEmpty() && !path.startsWith('/')) path.prepend(folder);
        if (path.isEmpty() || ::stat(path.constData(), &st) != 0) {
            // An empty path never reached stat, so errno would be left over from some earlier
            // call. Otherwise errno is saved before the calls that build the message can change
            // it.
            const int err = path.isEmpty() ? ENOENT : errno;
            result.reports << CannotOpenFileMessage(ShortName(QString::fromLocal8Bit(argument)), SystemErrorText(err));
            continue;
        }
        result.paths << path;
    }
    return result;
}

}  // namespace ksr
