// Presses in the title panel, through the window as the mouse makes them: only the panel's own
// picture drags the window; every other control keeps its press, and the thumbs drag.
#include <QApplication>
#include <QCursor>
#include <QTest>

#include "playback_fixture.h"

namespace ksr::test {
namespace {

class TitlePanelPressesTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        StartPlayer();
        form().move(200, 150);
        ProcessEvents();
    }
    // Press at `at` in the control's coordinates, move by `travel` in `steps`, release; the
    // cursor goes along, as the handlers read it.
    void Drag(QWidget* control, QPoint at, QPoint travel, int steps = 3, Qt::MouseButton button = Qt::LeftButton) {
        QWindow* window = form().windowHandle();
        const QPoint start = control->mapToGlobal(at);
        auto send = [&](QPoint global, int kind) {
            QCursor::setPos(global);
            const QPoint local = form().mapFromGlobal(global);
            if (kind == 0) QTest::mousePress(window, button, {}, local);
            else if (kind == 1) QTest::mouseMove(window, local);
            else QTest::mouseRelease(window, button, {}, local);
        };
        send(start, 0);
        for (int s = 1; s <= steps; ++s) send(start + travel * s / steps, 1);
        send(start + travel, 2);
    }
};

TEST_F(TitlePanelPressesTest, AClickWithSomeTravelOnAControlLeavesTheWindowWhereItWas) {
    struct Case {
        const char* name;
        QPoint at;  // in the control
    };
    const Case cases[] = {
        {"Label8", {5, 5}},    {"Label11", {40, 10}}, {"Label14", {40, 10}},  {"Shape3", {50, 0}},  {"Shape8", {10, 40}},
        {"Shape5", {3, 19}},   {"Image6", {5, 40}},    {"Image8", {5, 5}},
        {"Image9", {50, 4}},   {"Image3", {100, 6}},  {"SpeedButton4", {12, 8}}, {"SpeedButton5", {12, 8}},
        {"SpeedButton6", {12, 8}}, {"SpeedButton3", {8, 8}},
    };
    for (const Case& c : cases) {
        auto* control = form().menu->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        ASSERT_EQ(control->childAt(c.at), nullptr) << c.name;
        QWidget* top = form().menu->childAt(control->mapTo(form().menu, c.at));
        ASSERT_EQ(top, control) << c.name << " is covered there by " << (top ? top->objectName().toStdString() : "");
        const QPoint before = form().pos();
        Drag(control, c.at, {3, 2});
        EXPECT_EQ(form().pos(), before) << c.name;
        EXPECT_EQ(form().State.WindowDragging, 0) << c.name;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &form() && w->objectName() == QLatin1String("f_about")) w->hide();
    }
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(TitlePanelPressesTest, ThePanelsPictureAndThePanelItselfDragTheWindow) {
    // On the picture, beside the buttons, and in a round button's corner outside its circle.
    struct Case {
        QWidget* target;
        QPoint at;
    };
    const Case cases[] = {{form().Image1, {150, 25}}, {form().BitBtn1, {2, 2}}};
    for (const Case& c : cases) {
        const QPoint before = form().pos();
        Drag(c.target, c.at, {-12, 6}, 3);
        // The first move pulls the window 4 pixels further down, as the drag always did.
        EXPECT_EQ(form().pos(), before + QPoint(-12, 6 + 4)) << c.target->objectName().toStdString();
        EXPECT_EQ(form().State.WindowDragging, 0);
    }
    form().Image1->hide();
    const QPoint before = form().pos();
    Drag(form().menu, {150, 25}, {10, 10}, 2, Qt::RightButton);
    EXPECT_EQ(form().pos(), before + QPoint(10, 14));
}

TEST_F(TitlePanelPressesTest, TheSeekThumbDragsAlongTheBarAndSeeksOnRelease) {
    AddEntries({{"a.mp3", 22000}});
    PlayEntry(0);
    Tick();
    ASSERT_EQ(device.Mode(), ModePlaying);
    ASSERT_EQ(Thumb(), 8);
    // Grabbed at its middle and carried 100 pixels right: the thumb at 108 is 100/220 of the way.
    QWindow* window = form().windowHandle();
    QPoint g = form().Image4->mapToGlobal(QPoint(2, 7));
    QCursor::setPos(g);
    QTest::mousePress(window, Qt::LeftButton, {}, form().mapFromGlobal(g));
    EXPECT_EQ(form().State.SeekDragging, 1);
    EXPECT_EQ(device.Mode(), ModeStopped);
    for (int s = 1; s <= 10; ++s) {
        QTest::mouseMove(window, form().mapFromGlobal(g + QPoint(10 * s, s % 3)));
        Tick();  // the monitor leaves a dragged thumb alone
        EXPECT_EQ(Thumb(), 8 + 10 * s);
    }
    EXPECT_EQ(form().TrackBar1->Position(), 10000);
    QTest::mouseRelease(window, Qt::LeftButton, {}, form().mapFromGlobal(g + QPoint(100, 0)));
    EXPECT_EQ(form().State.SeekDragging, 0);
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(device.Position(), 10000);
    EXPECT_EQ(form().pos(), QPoint(200, 150));
    // Far past the end: held at the bar's end and the track's length.
    g = form().Image4->mapToGlobal(QPoint(2, 7));
    QTest::mousePress(window, Qt::LeftButton, {}, form().mapFromGlobal(g));
    QTest::mouseMove(window, form().mapFromGlobal(g + QPoint(400, 30)));
    EXPECT_EQ(Thumb(), 228);
    QTest::mouseMove(window, form().mapFromGlobal(g + QPoint(-400, 0)));
    EXPECT_EQ(Thumb(), 8);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, form().mapFromGlobal(g + QPoint(-400, 0)));
    EXPECT_EQ(device.Position(), 0);
    EXPECT_EQ(form().pos(), QPoint(200, 150));
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(TitlePanelPressesTest, TheVolumeThumbDragsDownToSilence) {
    Tick();
    const int bar = form().Image9->x();
    ASSERT_EQ(VolumeThumb(), bar + 61);
    QWindow* window = form().windowHandle();
    const QPoint g = form().Image10->mapToGlobal(QPoint(3, 7));
    QTest::mousePress(window, Qt::LeftButton, {}, form().mapFromGlobal(g));
    QTest::mouseMove(window, form().mapFromGlobal(g + QPoint(-30, 0)));
    EXPECT_EQ(VolumeThumb(), bar + 31);
    EXPECT_EQ(waveOut.value, 32768u + 32768u * 65536u);
    QTest::mouseMove(window, form().mapFromGlobal(g + QPoint(-90, 5)));
    EXPECT_EQ(VolumeThumb(), bar + 1);
    EXPECT_EQ(waveOut.value, 0u);
    QTest::mouseRelease(window, Qt::LeftButton, {}, form().mapFromGlobal(g + QPoint(-90, 5)));
    EXPECT_EQ(form().State.VolumeDragging, 0);
    Tick();
    EXPECT_EQ(VolumeThumb(), bar + 1);
    EXPECT_EQ(form().pos(), QPoint(200, 150));
}

}  // namespace
}  // namespace ksr::test
