// The playlist's editing commands on the real main window: moves by real mouse events, delete,
// clear, the double-click gate, the load menu and the highlight of the command labels.
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <random>

#include "platform/dialogs.h"
#include "support/player_fixture.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

// Drives the playlist of a started main window and compares the outcome with what the test works
// out for itself. The fixture starts the player, fills the list from a written playlist file and
// can put a track on the device; a test then sends mouse events or clicks and reads back. ListBox1
// takes the mouse and holds the selection, ListBox2 holds the paths, and the two must stay
// parallel. Errors show up in reports and device calls in device.log. The random test at the end
// mixes the commands against a plain vector as model.
std::vector<QByteArray> Paths(std::initializer_list<const char*> names) {
    std::vector<QByteArray> out;
    for (const char* n : names) out.push_back(QByteArray("/m/") + n);
    return out;
}

// Paths differ by their number, so a lost, doubled or misplaced entry shows in a plain comparison.
// Numbered(0) is the empty list.
std::vector<QByteArray> Numbered(int n) {
    std::vector<QByteArray> out;
    for (int i = 0; i < n; ++i) out.push_back("/m/" + QByteArray::number(i) + ".mp3");
    return out;
}

class PlaylistEditingTest : public PlayerFixture {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a window
    // whose start already reported something.
    void SetUp() override {
        PlayerFixture::SetUp();
        StartPlayer();
        ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    }

    // Through the real load command.
    void Load(const std::vector<QByteArray>& paths) {
        QByteArray content;
        // Each path gets its own line end, the last one too; an empty vector gives a file of zero
        // bytes and so an empty playlist.
        for (const QByteArray& p : paths) content += p + "\r\n";
        const QString file = scratch.filePath(QStringLiteral("fill.pls"));
        WriteBytes(file, content);
        // The answer has to be in place before the click: the load asks for its file and is
        // finished by the time Click returns.
        AnswerDialogs({file});
        form().BitBtn18->Click();
        // A failure here ends Load alone; the calling test carries on with its next line.
        ASSERT_EQ(form().ListBox2->Items(), paths);
    }

    // A track playing on the device, as left by an earlier open.
    void PlayOnDevice(const QByteArray& path) {
        device.media[path] = {};
        device.SetFileName(path);
        device.Open();
        device.Play();
        // The device is driven directly here, past the form, so the form's own note of the current
        // file is set by hand.
        form().State.CurrentFile = path;
        // Cleared last, so that whatever the log holds later comes from the command under test and
        // not from this preparation.
        device.ClearLog();
    }

    TListBox* list() { return form().ListBox1; }
};

// ---------------------------------------------------------------- moves

struct MoveCase {
    // Becomes the suffix of the test's name, so it must be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    int count;
    int from;  // row pressed with the left button
    int d;     // release minus press, pixels
    std::vector<int> order;  // original indices, top to bottom, afterwards
    // Row selected after the release. The selection goes with the moved entry: "A_down_100" ends
    // in row 2 with row 2 selected.
    int selected;
};

class MoveTest : public PlaylistEditingTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, DragMovesTheEntryByRowsOf15Pixels) {
    const MoveCase& c = GetParam();
    const std::vector<QByteArray> before = Numbered(c.count);
    Load(before);
    const int y = RowY(list(), c.from);
    PressList(list(), Qt::LeftButton, y);
    // The press alone must already have stored the row and the height; the distance of the drag is
    // measured from there.
    EXPECT_EQ(form().State.DragSourceIndex, c.from);
    EXPECT_EQ(form().State.ListMouseDownY, y);
    ReleaseList(list(), Qt::LeftButton, y + c.d);

    // Builds the expected list from original indices: {1, 0, 2} reads as 1.mp3, 0.mp3, 2.mp3.
    std::vector<QByteArray> expected;
    for (int i : c.order) expected.push_back(before[size_t(i)]);
    EXPECT_EQ(form().ListBox2->Items(), expected);
    EXPECT_TRUE(ParallelLists(form()));
    // Back to 0 after the release, also when the drag was too short to move anything.
    EXPECT_EQ(form().State.ListMouseDownY, 0);
    EXPECT_EQ(list()->ItemIndex(), c.selected);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// The distances sit on the rounding edges. A drag counts as (|d| + 7) / 15 whole rows, so 7 pixels
// give none and 8 give one, 22 still one and 23 two, 38 three and 65 four. Longer drags stop at
// the ends of the list: 200 pixels up would be 13 rows, but from row 2 the entry ends in row 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveTest,
    ::testing::Values(
        MoveCase{"same_point", 3, 0, 0, {0, 1, 2}, 0},
        MoveCase{"down_7", 3, 0, 7, {0, 1, 2}, 0},
        MoveCase{"up_7", 3, 2, -7, {0, 1, 2}, 2},
        MoveCase{"A_down_8", 3, 0, 8, {1, 0, 2}, 1},
        MoveCase{"A_down_100", 3, 0, 100, {1, 2, 0}, 2},
        MoveCase{"C_up_8", 3, 2, -8, {0, 2, 1}, 1},
        MoveCase{"C_up_200", 3, 2, -200, {2, 0, 1}, 0},
        MoveCase{"down_22_one_row", 6, 2, 22, {0, 1, 3, 2, 4, 5}, 3},
        MoveCase{"down_23_two_rows", 6, 2, 23, {0, 1, 3, 4, 2, 5}, 4},
        MoveCase{"up_38_three_rows", 6, 4, -38, {0, 4, 1, 2, 3, 5}, 1},
        MoveCase{"down_65_four_rows", 10, 2, 65, {0, 1, 3, 4, 5, 6, 2, 7, 8, 9}, 6},
        MoveCase{"last_down_stays_last", 4, 3, 30, {0, 1, 2, 3}, 3},
        MoveCase{"first_up_stays_first", 4, 0, -30, {0, 1, 2, 3}, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// 30 pixels are (30 + 7) / 15 = 2 rows, so entry 40 belongs at 38, far from both ends and with no
// clamping involved.
TEST_F(PlaylistEditingTest, SixtyEntriesEntry40Up30PixelsEndsAt38) {
    const std::vector<QByteArray> before = Numbered(60);
    Load(before);
    const int y = RowY(list(), 40);
    PressList(list(), Qt::LeftButton, y);
    ReleaseList(list(), Qt::LeftButton, y - 30);
    std::vector<QByteArray> expected = before;
    // Taking the entry out first does not shift its target, since 38 lies above 40. The entry
    // itself is read from the untouched copy in before.
    expected.erase(expected.begin() + 40);
    expected.insert(expected.begin() + 38, before[40]);
    EXPECT_EQ(form().ListBox2->Items(), expected);
    EXPECT_TRUE(ParallelLists(form()));
    // Compares the contents without their order. If this fails along with the check above, an
    // entry was lost or doubled and not merely misplaced.
    std::vector<QByteArray> sortedAfter = form().ListBox2->Items(), sortedBefore = before;
    std::sort(sortedAfter.begin(), sortedAfter.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(sortedAfter, sortedBefore);
}

TEST_F(PlaylistEditingTest, RightButtonDragMovesTheEntrySelectedBefore) {
    Load(Paths({"A", "B", "C"}));
    // B is selected while the pointer goes down over C. With the right button the drag takes the
    // selected entry, hence source index 1 and not 2.
    list()->SetItemIndex(1);
    const int y = RowY(list(), 2);  // over C, which the right button does not select
    PressList(list(), Qt::RightButton, y);
    EXPECT_EQ(form().State.DragSourceIndex, 1);
    // 8 pixels is the shortest drag that counts as a row; B changes places with C.
    ReleaseList(list(), Qt::RightButton, y + 8);
    EXPECT_EQ(form().ListBox2->Items(), Paths({"A", "C", "B"}));
    EXPECT_TRUE(ParallelLists(form()));
}

// Formerly "List index out of bounds (-1)": with no entry to move, a drag does nothing.
struct NoEntryCase {
    const char* name;
    int count;
    Qt::MouseButton button;
    // At least 8 pixels in either direction throughout the table, so with an entry under way each
    // of these drags would have moved it.
    int d;
};

class NoEntryDragTest : public PlaylistEditingTest, public ::testing::WithParamInterface<NoEntryCase> {};

TEST_P(NoEntryDragTest, NothingHappens) {
    const NoEntryCase& c = GetParam();
    const std::vector<QByteArray> before = Numbered(c.count);
    // With a count of 0 the list stays as the start left it and no file is loaded.
    if (c.count > 0) Load(before);
    // The right-button case depends on this: its drag source is the selection, so without one
    // there is nothing to move even though the list has entries.
    ASSERT_EQ(list()->ItemIndex(), -1);
    const int y = BelowLastY(list());
    PressList(list(), c.button, y);
    // -1 is the mark for "no entry"; the release has to cope with it without a report and without
    // touching either list.
    EXPECT_EQ(form().State.DragSourceIndex, -1);
    ReleaseList(list(), c.button, y + c.d);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().ListBox2->Items(), before);
    EXPECT_TRUE(ParallelLists(form()));
    EXPECT_EQ(list()->ItemIndex(), -1);
    EXPECT_EQ(form().State.ListMouseDownY, 0);
}

// Three ways to have no entry: an empty list, a press below the last row, and the right button
// with nothing selected.
INSTANTIATE_TEST_SUITE_P(Table, NoEntryDragTest,
                         ::testing::Values(NoEntryCase{"empty_list_down", 0, Qt::LeftButton, 30},
                                           NoEntryCase{"empty_list_up", 0, Qt::LeftButton, -8},
                                           NoEntryCase{"below_last_item_down", 3, Qt::LeftButton, 40},
                                           NoEntryCase{"below_last_item_up", 3, Qt::LeftButton, -40},
                                           NoEntryCase{"right_button_nothing_selected", 3, Qt::RightButton, -20}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------- double-click

TEST_F(PlaylistEditingTest, DoubleClickWithoutSelectionLeavesThePlayingTrack) {
    // The load leaves nothing selected, and the double-click lands below the last row, so there is
    // no entry for it to play.
    Load(Paths({"A", "B"}));
    PlayOnDevice("/m/A");
    ASSERT_EQ(list()->ItemIndex(), -1);
    DoubleClickList(list(), BelowLastY(list()));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    // An empty log is the stronger check: a stop followed by a new start would also end in
    // ModePlaying.
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().ListBox2->Items(), Paths({"A", "B"}));
}

// No load here, so the list is still empty and a height of 5 hits no entry.
TEST_F(PlaylistEditingTest, DoubleClickOnAnEmptyListDoesNothing) {
    PlayOnDevice("/m/A");
    DoubleClickList(list(), 5);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(device.Mode(), ModePlaying);
}

// A user's double-click also presses and releases on the row. That is a drag of zero pixels, so
// the order is checked as well as the playback.
TEST_F(PlaylistEditingTest, DoubleClickPlaysTheEntryAndMovesNothing) {
    Load(Paths({"A", "B", "C"}));
    // Of the three entries, B alone is known to the device, as it is the one to be opened.
    device.media["/m/B"] = {};
    DoubleClickList(list(), RowY(list(), 1));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(device.FileName(), "/m/B");
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().ListBox2->Items(), Paths({"A", "B", "C"}));
    EXPECT_EQ(list()->ItemIndex(), 1);
}

// ---------------------------------------------------------------- delete and clear

struct EditCase {
    const char* name;
    // Set just before the command; -1 stands for no selection.
    int selected;
    bool clear;  // clear instead of delete
    // An empty before skips the load and tests the command on the list as it was after the start.
    std::vector<QByteArray> before, after;
};

class DeleteClearTest : public PlaylistEditingTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DeleteClearTest, LeavesPlaybackAlone) {
    const EditCase& c = GetParam();
    if (!c.before.empty()) Load(c.before);
    // Has to follow the load, which would otherwise decide the selection itself.
    list()->SetItemIndex(c.selected);
    // B plays in each case, even where the list is empty. In "delete_playing_entry" it is also the
    // entry at index 1 that gets deleted.
    PlayOnDevice("/m/B");
    // Through the command labels, as the user clicks them.
    TLabel* label = c.clear ? form().Label10 : form().Label9;
    // Press and release at one point inside the label, which together make the click.
    SendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    SendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().ListBox2->Items(), c.after);
    EXPECT_TRUE(ParallelLists(form()));
    // Nothing is selected afterwards: the entry that moves up into a deleted row does not inherit
    // the selection.
    EXPECT_EQ(list()->ItemIndex(), -1);
    // The message is evaluated on failure alone, when the log has a first element; on an empty log
    // front() would be undefined.
    EXPECT_TRUE(device.log.empty()) << device.log.front();
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().State.CurrentFile, "/m/B");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeleteClearTest,
    ::testing::Values(EditCase{"delete_playing_entry", 1, false, Paths({"A", "B", "C"}), Paths({"A", "C"})},
                      EditCase{"delete_last", 2, false, Paths({"A", "B", "C"}), Paths({"A", "B"})},
                      EditCase{"delete_nothing_selected", -1, false, Paths({"A", "B", "C"}), Paths({"A", "B", "C"})},
                      EditCase{"delete_on_empty_list", -1, false, {}, {}},
                      EditCase{"clear_while_playing", 1, true, Paths({"A", "B", "C"}), {}},
                      EditCase{"clear_empty_list", -1, true, {}, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------- load menu

TEST_F(PlaylistEditingTest, LoadMenuOpensAtAFixedPointOfTheWindow) {
    // Moves the window to a known place. The menu expected at (289, 513) is then 189 pixels right
    // and 463 down from the window's corner.
    form().move(100, 50);
    QPoint shownAt;
    QStringList captions, names;
    // Queued before the click, because the menu keeps control until it is closed. The timer fires
    // while it is open, reads it and closes it, and only then do the events below return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu the point and both lists stay empty, and the comparisons below fail.
        if (!menu) return;
        shownAt = menu->pos();
        for (QAction* a : menu->actions()) {
            captions << a->text();
            names << a->objectName();
        }
        menu->close();
    });
    SendMouse(form().Label13, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    SendMouse(form().Label13, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(shownAt, QPoint(289, 513));
    EXPECT_EQ(captions, QStringList({"Загрузить папку", "Загрузить плейлист", "Загрузить файл"}));
    // MenuItemTest finds its items by these object names, not by their captions.
    EXPECT_EQ(names, QStringList({"N11", "N1", "N2"}));
}

// The menu items reach the commands of the hidden buttons: which dialog each one runs.
struct MenuCase {
    const char* item;
    const char* dialog;
};

class MenuItemTest : public PlaylistEditingTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuItemTest, RunsItsCommand) {
    QStringList asked;
    // Notes which dialog was asked for and cancels it, so no file is loaded and the order of the
    // requests is all that remains.
    TFileDialog::SetScript([&](const TFileDialog& d) -> std::optional<QString> {
        asked << d.objectName();
        return std::nullopt;
    });
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // The menu is closed before the item is triggered, so the dialog does not come up under an
        // open popup.
        menu->close();
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String(GetParam().item)) a->trigger();
        }
    });
    form().BitBtn8->Click();
    // The whole list is compared, so a second dialog would fail the test just as a wrong one
    // would.
    EXPECT_EQ(asked, QStringList({QString::fromLatin1(GetParam().dialog)}));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, MenuItemTest,
                         ::testing::Values(MenuCase{"N1", "OpenDialog2"}, MenuCase{"N2", "OpenDialog1"}),
                         [](const auto& param_info) { return std::string(param_info.param.item); });

// ---------------------------------------------------------------- highlight

TEST_F(PlaylistEditingTest, LabelsLightUpUntilThePointerCrossesAShape) {
    TForm1& f = form();
    // Two labels serve as samples of the two looks. Were their fonts equal, the first check below
    // would see four lit labels and fail.
    const TFont normal = f.Label6->Font(), lit = f.Label7->Font();
    const auto looks = [&] {
        std::vector<bool> out;
        for (TLabel* l : {f.Label9, f.Label10, f.Label12, f.Label13}) {
            // A third font would otherwise pass as "not lit", since the vector knows just two
            // states.
            EXPECT_TRUE(l->Font() == normal || l->Font() == lit);
            out.push_back(l->Font() == lit);
        }
        return out;
    };
    // Sent straight to one widget, with no pointer travelling over what lies between; the test
    // decides which widgets notice the move.
    const auto move = [](QWidget* w) { SendMouse(w, QEvent::MouseMove, Qt::NoButton, QPoint(3, 3)); };
    EXPECT_EQ(looks(), std::vector<bool>({false, false, false, false}));
    move(f.Label9);
    EXPECT_EQ(looks(), std::vector<bool>({true, false, false, false}));
    move(f.ListBox1->viewport());  // straight onto the list: stays lit
    EXPECT_EQ(looks(), std::vector<bool>({true, false, false, false}));
    move(f.Label13);  // from label to label without the shape between: both lit
    EXPECT_EQ(looks(), std::vector<bool>({true, false, false, true}));
    for (TShape* shape : {f.Shape1, f.Shape5, f.Shape6}) {
        // All four are lit again before each shape, so each of the three shapes has to put out all
        // four by itself.
        for (TLabel* l : {f.Label9, f.Label10, f.Label12, f.Label13}) move(l);
        EXPECT_EQ(looks(), std::vector<bool>({true, true, true, true}));
        move(shape);
        EXPECT_EQ(looks(), std::vector<bool>({false, false, false, false})) << shape->objectName().toStdString();
    }
}

// ---------------------------------------------------------------- random sequences

// Where an entry ends, stated the other way round from the handler: the entry moves by the
// rows of the drag, clamped to the list, and all others keep their order.
void ExpectedMove(std::vector<QByteArray>& model, int i, int d) {
    // Half a row is added before the division and the sign is applied after it, so both directions
    // round alike: 22 gives 29 / 15 = 1, and -23 gives 30 / 15 = 2, then -2.
    const int rows = (std::abs(d) + 7) / 15 * (d < 0 ? -1 : 1);
    if (rows == 0 || i < 0) return;
    // The target is an index in the finished list. With the entry taken out, inserting at target
    // puts it exactly there in both directions, and the last row becomes an insert at the end.
    const int target = std::clamp(i + rows, 0, int(model.size()) - 1);
    const QByteArray entry = model[size_t(i)];
    model.erase(model.begin() + i);
    model.insert(model.begin() + target, entry);
}

class RandomCommandsTest : public PlaylistEditingTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomCommandsTest, TheListsStayParallelAndNothingIsLostOrDoubled) {
    // The seed fixes the whole sequence, so a failing run can be repeated with the same standard
    // library. One more or one fewer pick changes the steps after it.
    std::mt19937 rng(GetParam());
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Files on disk for drops.
    std::vector<QByteArray> files;
    for (int i = 0; i < 6; ++i) {
        const QString path = scratch.filePath(QStringLiteral("r%1.mp3").arg(i));
        WriteBytes(path, "x");
        files.push_back(QFile::encodeName(path));
    }
    std::vector<QByteArray> model;
    // Counts on across loads, so loaded paths do not repeat within a run. Dropped files may
    // repeat.
    int serial = 0;
    for (int step = 0; step < 250; ++step) {
        // Out of 100: 45 moves, 20 deletes, 5 clears, 15 drops and 15 loads. On an empty list a
        // move roll falls through to the delete branch, which then runs with no selection.
        const int op = pick(0, 99);
        const int n = int(model.size());
        std::string what;
        if (op < 45 && n > 0) {
            int from;
            int y;
            Qt::MouseButton button;
            if (pick(0, 1) == 0) {
                from = pick(0, n - 1);
                y = RowY(list(), from);
                button = Qt::LeftButton;
            } else {
                // With the right button the source is the selection, possibly none; the press then
                // goes to row 0, and the model stays as it is.
                from = pick(-1, n - 1);
                list()->SetItemIndex(from);
                y = RowY(list(), std::max(0, from));
                button = Qt::RightButton;
            }
            const int d = pick(-130, 130);
            PressList(list(), button, y);
            ReleaseList(list(), button, y + d);
            ExpectedMove(model, from, d);
            what = "move " + std::to_string(from) + " by " + std::to_string(d);
        } else if (op < 65) {
            const int sel = n > 0 ? pick(-1, n - 1) : -1;
            list()->SetItemIndex(sel);
            form().BitBtn16->Click();
            if (sel >= 0) model.erase(model.begin() + sel);
            what = "delete " + std::to_string(sel);
        } else if (op < 70) {
            form().BitBtn15->Click();
            model.clear();
            what = "clear";
        } else if (op < 85) {
            QList<QByteArray> drop;
            // The same file may be picked twice, in one drop or over several; the playlist keeps
            // duplicates, and the model does too.
            for (int k = pick(1, 3); k > 0; --k) drop << files[size_t(pick(0, int(files.size()) - 1))];
            form().DropFiles(drop);
            model.insert(model.end(), drop.begin(), drop.end());
            what = "drop";
        } else {
            std::vector<QByteArray> fresh;
            for (int k = pick(0, 12); k > 0; --k) fresh.push_back("/m/e" + QByteArray::number(serial++) + ".wav");
            Load(fresh);
            model = fresh;
            what = "load";
        }
        // Fatal, because after the first difference the later steps would differ as well; the
        // message names the step and its command.
        ASSERT_TRUE(ParallelLists(form())) << "after step " << step << ": " << what;
        ASSERT_EQ(form().ListBox2->Items(), model) << "after step " << step << ": " << what;
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommandsTest, ::testing::Values(1u, 7u, 2024u));

}  // namespace
}  // namespace ksr::test
