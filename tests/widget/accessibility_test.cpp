// What a screen reader is told about the main window, and what its requests do: read from the
// interfaces Qt hands the accessibility bridge, on a scripted device.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <set>

#include "playback_fixture.h"
#include "ui/about/about_form.h"

namespace ksr::test {
namespace {

// Gives the tests a window with a playing track and ways to act on it as a screen reader or a
// keyboard would. Interfaces are asked from Qt directly, so no screen reader has to run, and the
// effects are read from the scripted device's log, the volume value and the form's state.
class AccessibilityTest : public PlaybackFixture {
protected:
    // A 22 s track playing at atMs, the device's log cleared.
    void PlayAt(int atMs) {
        StartPlayer();
        AddEntries({{"/m/a.mp3", 22000}});
        PlayEntry(0);
        device.Advance(atMs);
        Tick();
        // Comes last, so that the log a test compares holds only what the test itself caused.
        device.ClearLog();
    }
    // Qt owns and caches the interface, so callers must not delete it.
    static QAccessibleInterface* Of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
    void Press(QWidget* w) {
        QAccessibleInterface* i = Of(w);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(i && i->actionInterface());
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ProcessEvents();
    }
    // Through the window system, as a keyboard sends it.
    void Key(int key, const QString& text = {}) {
        // Sent to the window rather than to a widget, so Qt's focus decides who gets the key,
        // which the Tab test depends on.
        QTest::sendKeyEvent(QTest::Click, form().windowHandle(), Qt::Key(key), text, Qt::NoModifier);
        ProcessEvents();
    }
    // Every node under the window, as the bridge walks it.
    static void Walk(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& out) {
        // Goes depth first and adds to out without clearing it; the starting node itself is not
        // added. The index check makes sure that parent and child agree on the child's place, as a
        // bridge navigates in both directions.
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* c = node->child(i);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(node->indexOfChild(c), i);
            out.push_back(c);
            Walk(c, out);
        }
    }
};

TEST_F(AccessibilityTest, ButtonsAreNamedByWhatTheyDoWithTheirKeys) {
    StartPlayer();
    struct Case {
        QWidget* control;
        const char* name;
        const char* key;
    };
    // The key is expected in the description, in the words a user hears, and the description is
    // empty for a control without one.
    const Case cases[] = {{form().BitBtn1, "Воспроизвести", "Пробел"}, {form().BitBtn2, "Стоп", ""},
                          {form().BitBtn4, "Назад", "←"},             {form().SpeedButton1, "Закрыть", ""},
                          {form().SpeedButton3, "О программе", ""},   {form().Label9, "Удалить", "Delete"},
                          {form().Image12, "О программе", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        QAccessibleInterface* i = Of(c.control);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), QAccessible::Button);
        EXPECT_EQ(S(i->text(QAccessible::Name)), c.name);
        EXPECT_EQ(S(i->text(QAccessible::Description)), c.key);
        // Exactly one action is offered, the press.
        EXPECT_EQ(i->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
}

TEST_F(AccessibilityTest, PressDoesWhatAClickDoes) {
    PlayAt(5000);
    Press(form().BitBtn3);  // pause
    // A copy, because the device's log is cleared before the real click is compared with it.
    const Log paused = device.log;
    EXPECT_FALSE(paused.empty());
    Run([this] { form().BitBtn3Click(); });  // the click's handler resumes it...
    device.ClearLog();
    QTest::mouseClick(form().BitBtn3, Qt::LeftButton);  // ...and a real click pauses it again
    EXPECT_EQ(device.log, paused);
    // A held button: the press and release a click makes, so the hold ends.
    Press(form().BitBtn4);
    // A press without its release would leave the rewind held, as nobody is there to let go of the
    // button.
    EXPECT_FALSE(form().State.RewindHeld);
}

TEST_F(AccessibilityTest, SlidersTellAndTakeTheirValuesAsADragWould) {
    PlayAt(11000);
    QAccessibleInterface* seek = Of(form().Image3);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->role(), QAccessible::Slider);
    EXPECT_EQ(S(seek->text(QAccessible::Name)), "Позиция");
    QAccessibleValueInterface* v = seek->valueInterface();
    ASSERT_NE(v, nullptr);
    // The interface speaks in seconds while the player counts milliseconds: 11000 becomes 11.0.
    EXPECT_DOUBLE_EQ(v->currentValue().toDouble(), 11.0);
    EXPECT_DOUBLE_EQ(v->maximumValue().toDouble(), 22.0);
    EXPECT_DOUBLE_EQ(v->minimumValue().toDouble(), 0.0);
    v->setCurrentValue(11.1);  // as the drag one pixel right of the middle lands
    // The same three steps, in this order, that a finished drag causes. A pixel is worth 100 ms on
    // this track, so 11.1 s is reached exactly.
    EXPECT_EQ(device.log, (Log{"Stop", "Seek 11100", "Play"}));
    EXPECT_EQ(Thumb(), 119);
    // No drag may be left open after a value was set, since no mouse release will follow to end
    // it.
    EXPECT_EQ(form().State.SeekDragging, 0);
    device.ClearLog();
    v->setCurrentValue(1e9);  // held to the track's end, as the drag is
    // A value far outside the range is held to the maximum of 22 s before it reaches the device.
    EXPECT_EQ(device.log, (Log{"Stop", "Seek 22000", "Play"}));

    QAccessibleValueInterface* level = Of(form().Image9)->valueInterface();
    ASSERT_NE(level, nullptr);
    struct Case {
        double percent;
        int offset;  // thumb - bar
        uint32_t level;
    };
    // The thumb travels 60 pixels, from offset 1 to 61. For 50 percent it stands at 1 + 30 = 31,
    // which reads back as 30 * 100 / 60 = 50; -5 is held to 0.
    for (const Case& c : {Case{50, 31, 32768}, Case{-5, 1, 0}, Case{100, 61, 65535}}) {
        level->setCurrentValue(c.percent);
        EXPECT_EQ(VolumeThumb() - form().Image9->x(), c.offset) << c.percent;
        // Both 16-bit halves carry the same level. The full 65535 in each gives 4294967295, the
        // largest value that 32 bits hold.
        EXPECT_EQ(waveOut.value, c.level + c.level * 65536u) << c.percent;
        EXPECT_DOUBLE_EQ(level->currentValue().toDouble(), (c.offset - 1) * 100.0 / 60) << c.percent;
    }
}

TEST_F(AccessibilityTest, HiddenControlsAndDecorationAreNotInTheTree) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 22000}});
    std::vector<QAccessibleInterface*> nodes;
    Walk(Of(&form()), nodes);
    std::set<QObject*> objects;
    for (QAccessibleInterface* n : nodes) {
        objects.insert(n->object());
        if (auto* w = qobject_cast<QWidget*>(n->object())) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            // A picture may be in the tree only if it can be pressed or has a value; one that
            // offers neither is decoration.
            EXPECT_EQ(qobject_cast<TImage*>(w) && !n->valueInterface() && !n->actionInterface(), false);
        }
    }
    for (QWidget* hidden : std::initializer_list<QWidget*>{form().ListBox2, form().Label2, form().Label3, form().Label5,
                                                            form().Label6, form().Label7, form().TrackBar1,
                                                            form().ListBox3, form().DirectoryListBox1,
                                                            form().DriveComboBox1, form().Image4, form().Shape1}) {
        EXPECT_EQ(objects.count(hidden), 0u) << hidden->objectName().toStdString();
    }
    for (QWidget* shown : std::initializer_list<QWidget*>{form().BitBtn1, form().Image3, form().Label8, form().Label11,
                                                           form().ListBox1, form().BitBtn12}) {
        EXPECT_EQ(objects.count(shown), 1u) << shown->objectName().toStdString();
    }
    // A collapsed panel leaves the tree with what it holds; shown again, it is back.
    Run([this] { form().SpeedButton5Click(); });
    // Walk only appends, so the old nodes must go before the tree is read again.
    nodes.clear();
    Walk(Of(&form()), nodes);
    for (QAccessibleInterface* n : nodes) EXPECT_NE(n->object(), form().ListBox1);
    Run([this] { form().SpeedButton5Click(); });
    nodes.clear();
    Walk(Of(&form()), nodes);
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](auto* n) { return n->object() == form().ListBox1; }));
}

TEST_F(AccessibilityTest, TheAboutBoxReadsAsItsShownLines) {
    StartPlayer();
    Run([this] { form().SpeedButton3Click(); });
    ProcessEvents(50);
    int lines = 0;
    for (QWidget* box : std::initializer_list<QWidget*>{f_about, Form3}) {
        // Either pointer may be null or its window not shown; whichever box is open is the one
        // read.
        if (!box || !box->isVisible()) continue;
        std::vector<QAccessibleInterface*> nodes;
        Walk(Of(box), nodes);
        for (QAccessibleInterface* n : nodes) {
            auto* w = qobject_cast<QWidget*>(n->object());
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            if (n->role() == QAccessible::StaticText && !n->text(QAccessible::Name).isEmpty()) ++lines;
        }
    }
    // Keeps the test from passing when neither box was open and the loop checked nothing.
    EXPECT_GT(lines, 0);
}

TEST_F(AccessibilityTest, TheTitleAndTimesReadAsShown) {
    PlayAt(3000);
    ProcessEvents(50);
    for (TLabel* l : {form().Label8, form().Label11, form().Label14}) {
        QAccessibleInterface* i = Of(l);
        EXPECT_EQ(i->role(), QAccessible::StaticText);
        EXPECT_EQ(i->text(QAccessible::Name), l->Caption());
    }
    // Shows that the time has really moved, so that the comparison above was not made on an idle
    // display.
    EXPECT_NE(form().Label14->Caption(), QStringLiteral("00 : 00"));
}

TEST_F(AccessibilityTest, PlaylistRowsReadAsShownWithTheirPlace) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 1000}, {"/m/b.mp3", 1000}, {"/m/c.mp3", 1000}});
    QAccessibleInterface* list = Of(form().ListBox1);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface* item = list->child(row);
        ASSERT_NE(item, nullptr);
        // The list keeps its rows as bytes in the file system's encoding, so they are decoded
        // before the comparison.
        EXPECT_EQ(item->text(QAccessible::Name), QFile::decodeName(form().ListBox1->Item(row)));
        // Places count from 1: the first row is "1 из 3".
        EXPECT_EQ(S(item->text(QAccessible::Description)), std::to_string(row + 1) + " из 3");
    }
}

TEST_F(AccessibilityTest, TabWalksTheControlsWithAMarkOnlyOnceAKeyWasPressed) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 22000}});
    form().activateWindow();
    // Focus and key events need an active window; without this wait the focus checks would depend
    // on the window system's timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    auto* mark = form().findChild<QWidget*>(QStringLiteral("FocusMark"));
    ASSERT_NE(mark, nullptr);
    form().BitBtn7->setFocus();
    ProcessEvents();
    EXPECT_FALSE(mark->isVisible());  // focus alone, without a key, shows nothing
    // The order in which Tab must visit the controls, starting from BitBtn7.
    const std::vector<QWidget*> order = {form().Image3,       form().Image9,       form().SpeedButton4,
                                         form().SpeedButton5, form().SpeedButton6, form().SpeedButton3};
    for (QWidget* next : order) {
        Key(Qt::Key_Tab, QStringLiteral("\t"));
        ProcessEvents();
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        EXPECT_TRUE(mark->isVisible());
        // The mark is a child of the form, so the control's corner is mapped to the form's
        // coordinates. It stands one pixel out on each side: a control of 20 x 20 gets a mark of
        // 22 x 22.
        EXPECT_EQ(mark->geometry(),
                  QRect(next->mapTo(&form(), QPoint(0, 0)), next->size()).adjusted(-1, -1, 1, 1));
    }
    Key(Qt::Key_Backtab);
    ProcessEvents();
    EXPECT_EQ(QApplication::focusWidget(), form().SpeedButton6);
    // The window's keys work with the focus on a button: Space pauses the playing track.
    PlayEntry(0);
    // Starting a track must not move the focus, or the key below would not be tried on a button.
    ASSERT_EQ(QApplication::focusWidget(), form().SpeedButton6);
    device.ClearLog();
    Key(Qt::Key_Space, QStringLiteral(" "));
    // Only the pause is logged.
    EXPECT_EQ(device.log, (Log{"Pause"}));
    // Up and Down move a focused volume by a step.
    form().Image9->setFocus();
    // Puts the thumb at offset 1, the place of level 0, once Tick has read the value; one step up
    // is then offset 2.
    waveOut.value = 0;
    Tick();
    Key(Qt::Key_Up);
    EXPECT_EQ(VolumeThumb() - form().Image9->x(), 2);
}

}  // namespace
}  // namespace ksr::test
