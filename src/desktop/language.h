#pragma once
// The one language the whole program speaks: its own texts, Qt's dialogs and the command line's.
// The Russian interface is the source of every text, so it needs no file; any other language is
// a translation built into the program (":/i18n/ksr_<code>.qm").
#include <QString>
#include <functional>

class QCoreApplication;

namespace ksr {

// The language of the messages locale, as gettext finds it: LC_ALL, LC_MESSAGES, LANG, and
// LANGUAGE's list of preferences unless that locale is C or POSIX. The first language that has a
// translation (or is Russian) wins; any other, and no locale at all, get the Russian interface.
QString ChooseLanguage(const std::function<QByteArray(const char*)>& environment,
                       const std::function<bool(const QString&)>& translated);

// Installs the translations of the chosen language into app; called for each application object.
void InstallLanguage(QCoreApplication& app);

}  // namespace ksr
