// What the window's controls tell a screen reader (names, keys, the two sliders), and the
// keyboard focus among them.
#include "platform/controls/accessible.h"
#include "platform/controls/focus_mark.h"
#include "playback/slider_math.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/thumbs.h"

namespace ksr {

void TForm1::DescribeControls() {
    InstallAccessibility();
    struct Button {
        QWidget* control;
        const char* name;
        const char* key;
    };
    const Button buttons[] = {
        {BitBtn1, QT_TR_NOOP("Воспроизвести"), QT_TR_NOOP("Пробел")},
        {BitBtn2, QT_TR_NOOP("Стоп"), ""},
        {BitBtn3, QT_TR_NOOP("Пауза"), QT_TR_NOOP("Пробел")},
        {BitBtn4, QT_TR_NOOP("Назад"), "←"},
        {BitBtn5, QT_TR_NOOP("Вперед"), "→"},
        {BitBtn6, QT_TR_NOOP("В начало"), "Home"},
        {BitBtn7, QT_TR_NOOP("В конец"), "End"},
        {BitBtn12, QT_TR_NOOP("Открыть файл"), "Ctrl+O"},
        {SpeedButton1, QT_TR_NOOP("Закрыть"), ""},
        {SpeedButton2, QT_TR_NOOP("Свернуть"), ""},
        {SpeedButton3, QT_TR_NOOP("О программе"), ""},
        {SpeedButton4, QT_TR_NOOP("Панель скинов и папок"), ""},
        {SpeedButton5, QT_TR_NOOP("Панель плейлиста"), ""},
        {SpeedButton6, QT_TR_NOOP("Панель видео"), ""},
        {SpeedButton776, QT_TR_NOOP("Добавить"), ""},
        {Image12, QT_TR_NOOP("О программе"), ""},
        {Label9, QT_TR_NOOP("Удалить"), "Delete"},
        {Label10, QT_TR_NOOP("Очистить"), ""},
        {Label12, QT_TR_NOOP("Сохранить"), ""},
        {Label13, QT_TR_NOOP("Загрузить"), ""},
    };
    for (const Button& b : buttons) {
        DescribeButton(b.control, tr(b.name), tr(b.key));
    }
    DescribeContainer(this);

    // In seconds, as the times show it; a new value is a drag of the thumb to its place.
    AccessibleSliderModel seek;
    seek.value = [this] { return TrackBar1->Position() / 1000.0; };
    seek.maximum = [this] { return TrackBar1->Max() / 1000.0; };
    seek.step = 5;
    seek.setValue = [this](double seconds) {
        if (!Player.Loaded()) return;
        Player.StopForSeek();
        State.SeekDragging = 1;
        TrackBar1->SetPosition(int(seconds * 1000 + 0.5));
        MoveLeft(Image4, SeekThumbFromPosition(TrackBar1->Position(), TrackBar1->Max()));
        Player.EndSeekDrag();
    };
    DescribeSlider(Image3, Image4, tr("Позиция"), std::move(seek));

    // In percent of the scale the thumb runs over.
    AccessibleSliderModel volume;
    volume.value = [this] { return (Image10->x() - Image9->x() - kVolumeScaleStart) * 100.0 / kVolumeScalePixels; };
    volume.maximum = [] { return 100.0; };
    volume.step = 100.0 / kVolumeScalePixels;
    volume.setValue = [this](double percent) {
        const int left = Image9->x() + kVolumeScaleStart + int(percent * kVolumeScalePixels / 100 + 0.5);
        MoveLeft(Image10, ClampVolumeThumb(left, Image9->x()));
        SetWaveVolume(VolumeFromThumb(Image10->x(), Image9->x()));
    };
    DescribeSlider(Image9, Image10, tr("Громкость"), std::move(volume));

    // Tab goes as the eye reads the controls: the transport, the bars, the title panel's buttons,
    // the playlist and its commands; the side panel's lists follow when shown.
    QWidget* const order[] = {BitBtn1,      BitBtn2,      BitBtn3,      BitBtn4,  BitBtn5,      BitBtn6,
                              BitBtn7,      Image3,       Image9,       SpeedButton4, SpeedButton5, SpeedButton6,
                              SpeedButton3, SpeedButton2, SpeedButton1, ListBox1, BitBtn12,     Label9,
                              Label10,      Label12,      Label13,      Image12,  PageControl1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The playlist keeps the focus at start: Up and Down move through it, as before.
    ListBox1->setFocus();

    // The playlist's text colour, which every skin sets against its own background.
    InstallFocusMark(this, [this] { return ToQColor(ListBox1->Font().color); });
}

}  // namespace ksr
