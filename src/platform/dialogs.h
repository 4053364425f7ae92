#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace ksr {

// An open or save dialog with a filter in the "description|mask;mask|description|mask" form.
class TFileDialog : public QObject {
    Q_OBJECT
public:
    enum class Kind { Open, Save };
    TFileDialog(QWidget* owner, const QString& name, Kind kind, const QString& filter);
    const QString& Filter() const { return filter_; }
    // Shows the dialog; false when the user cancels. FileName is the full path chosen.
    bool Execute();
    QString FileName;

    // A script answers every dialog in place of the user (nullopt = cancel). Tests only.
    using Script = std::function<std::optional<QString>(const TFileDialog&)>;
    static void SetScript(Script script);

    // The Qt name filters of a filter text; masks match without regard to case.
    static QStringList NameFilters(const QString& filter);

private:
    QWidget* owner_;
    Kind kind_;
    QString filter_;
};

class TPopupMenu : public QObject {
    Q_OBJECT
public:
    TPopupMenu(QWidget* owner, const QString& name);
    ~TPopupMenu() override;
    // Items run their handler through the default handler.
    void AddItem(const QString& name, const QString& caption, std::function<void()> onClick);
    void Popup(int screenX, int screenY);

private:
    QMenu* menu_;
};

}  // namespace ksr
