// The keys of the main window. Each runs the handler of the button or command it stands for,
// through the default handler, so a key does exactly what the click does.
#include <QKeyEvent>
#include <QShortcut>

#include "media/media_device.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {
constexpr int kKeySeekMs = 5000;

// The lists of the side panel move through their rows with these keys and open a folder with
// Return, and find a row by its first letter: while one of them takes the key, the window's
// shortcut stands back.
class SidePanelKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(e);
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Home ||
                          key->key() == Qt::Key_End || key->key() == Qt::Key_L || key->key() == Qt::Key_S)) {
                e->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};
}  // namespace

void TForm1::SpaceKey() {
    const int mode = MediaPlayer1->Mode();
    if (mode == ModePlaying || mode == ModePaused) {
        BitBtn3Click();
    } else {
        BitBtn1Click();
    }
}

void TForm1::MediaPauseKey() {
    // Pause's handler toggles: a paused track stays paused.
    if (MediaPlayer1->Mode() == ModePlaying) BitBtn3Click();
}

void TForm1::StepTrack(int step) {
    // As the monitor moves on at a track's end: the next entry, the first after the last.
    Player.StepTrack(step);
}

void TForm1::CycleLoop() {
    // Playlist, Track, None, and round again.
    const LoopMode next[] = {LoopMode::Playlist, LoopMode::None, LoopMode::Track};  // after None, Track, Playlist
    Player.SetLoop(next[int(Player.Loop())]);
}

void TForm1::BindKeys() {
    struct Key {
        QKeySequence keys;
        std::function<void()> run;
        bool repeats;
    };
    const Key table[] = {
        {Qt::Key_Space, [this] { SpaceKey(); }, false},
        {Qt::Key_Return, [this] { ListBox1DblClick(); }, false},
        {Qt::Key_Enter, [this] { ListBox1DblClick(); }, false},
        {Qt::Key_Delete, [this] { BitBtn16Click(); }, false},
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { BitBtn12Click(); }, false},
        {Qt::Key_Left, [this] { SeekBy(-kKeySeekMs); }, true},
        {Qt::Key_Right, [this] { SeekBy(kKeySeekMs); }, true},
        {Qt::Key_Home, [this] { BitBtn6Click(); }, false},
        {Qt::Key_End, [this] { BitBtn7Click(); }, false},
        {Qt::Key_MediaPlay, [this] { BitBtn1Click(); }, false},
        {Qt::Key_MediaPause, [this] { MediaPauseKey(); }, false},
        {Qt::Key_MediaTogglePlayPause, [this] { SpaceKey(); }, false},
        {Qt::Key_MediaStop, [this] { BitBtn2Click(); }, false},
        {Qt::Key_MediaNext, [this] { StepTrack(1); }, false},
        {Qt::Key_MediaPrevious, [this] { StepTrack(-1); }, false},
        {Qt::Key_L, [this] { CycleLoop(); }, false},
        {Qt::Key_S, [this] { Player.SetShuffle(!Player.Shuffle()); }, false},
    };
    for (const Key& key : table) {
        auto* shortcut = new QShortcut(key.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(key.repeats);
        connect(shortcut, &QShortcut::activated, this, [run = key.run] { Dispatch(run); });
    }
    // Up and Down are not taken at all: the focused list moves its own selection.
    auto* sidePanel = new SidePanelKeys(this);
    for (QWidget* w : std::initializer_list<QWidget*>{DirectoryListBox1, FileListBox1, ListBox3, DriveComboBox1}) {
        w->installEventFilter(sidePanel);
    }

    BitBtn1->SetHint(tr("Воспроизвести (Пробел)"));
    BitBtn3->SetHint(tr("Пауза (Пробел)"));
    BitBtn4->SetHint(tr("Назад (← на 5 с)"));
    BitBtn5->SetHint(tr("Вперед (→ на 5 с)"));
    BitBtn6->SetHint(tr("В начало (Home)"));
    BitBtn7->SetHint(tr("В конец (End)"));
    BitBtn12->SetHint(tr("Открыть файл (Ctrl+O)"));
    Label9->SetHint(tr("Удалить (Delete)"));
}

}  // namespace ksr
