/*
 * Shows file dialogs and popup menus. Execute gets its answer from the installed script or,
 * without one, from a Qt dialog built from the filter text; both routes put the path in FileName,
 * and a cancel leaves FileName as it was. Menu handlers go through Dispatch, so a failure in one
 * is reported there.
 */
#include "platform/dialogs.h"

#include <QFileDialog>
#include <QMenu>

#include "platform/dispatcher.h"

namespace ksr {
namespace {
// One script shared by all dialogs; while it is empty, Execute shows the real dialog.
TFileDialog::Script& ScriptSlot() {
    static TFileDialog::Script script;
    return script;
}

// "*.mp3" -> "*.[mM][pP]3": the dialog's own matching is case-sensitive on this platform.
QString CaseFreeMask(const QString& mask) {
    QString out;
    for (QChar c : mask) {
        if (c.isLetter() && c.toLower() != c.toUpper()) out += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
        else out += c;
    }
    return out;
}
}  // namespace

TFileDialog::TFileDialog(QWidget* owner, const QString& name, Kind kind, const QString& filter)
    : QObject(owner), owner_(owner), kind_(kind), filter_(filter) {
    setObjectName(name);
}

void TFileDialog::SetScript(Script script) { ScriptSlot() = std::move(script); }

QStringList TFileDialog::NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList result;
    // Parts are taken in pairs, and a description left without a mask is dropped.
    // "Music|*.mp3;*.ogg" becomes "Music (*.[mM][pP]3 *.[oO][gG][gG])".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& m : parts[i + 1].split(';', Qt::SkipEmptyParts)) masks << CaseFreeMask(m.trimmed());
        result << QStringLiteral("%1 (%2)").arg(parts[i], masks.join(' '));
    }
    return result;
}

bool TFileDialog::Execute() {
    if (ScriptSlot()) {
        const std::optional<QString> answer = ScriptSlot()(*this);
        if (!answer) return false;
        FileName = *answer;
        return true;
    }
    QFileDialog dialog(owner_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Keeps the bracketed masks out of the user's sight; only the description is shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Saving over an existing file raises no question here, so Execute can return the path of one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(NameFilters(filter_));
    if (kind_ == Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().first();
    return true;
}

TPopupMenu::TPopupMenu(QWidget* owner, const QString& name) : QObject(owner), menu_(new QMenu(owner)) {
    setObjectName(name);
    menu_->setObjectName(name);
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::AddItem(const QString& name, const QString& caption, std::function<void()> onClick) {
    QAction* action = menu_->addAction(caption);
    action->setObjectName(name);
    // With menu_ as context the connection ends when the menu is destroyed; the lambda holds its
    // own copy of the handler.
    QObject::connect(action, &QAction::triggered, menu_, [onClick] { Dispatch(onClick); });
}

void TPopupMenu::Popup(int screenX, int screenY) { menu_->exec(QPoint(screenX, screenY)); }

}  // namespace ksr
