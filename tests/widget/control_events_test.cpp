// Where mouse events go: a control keeps what it gets, with or without a handler, and the
// parent's handlers run only for the parent's own area. Real events through the window.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace ksr::test {
namespace {

using Log = std::vector<std::string>;

enum class Kind { Label, Image, Shape, SpeedButton, BitBtn, ListBox };

const char* NameOf(Kind k) {
    switch (k) {
        case Kind::Label: return "label";
        case Kind::Image: return "image";
        case Kind::Shape: return "shape";
        case Kind::SpeedButton: return "speed_button";
        case Kind::BitBtn: return "bit_button";
        case Kind::ListBox: return "list_box";
    }
    return "?";
}

// Builds a control of a kind; returns the widget and its events.
std::pair<QWidget*, MouseEvents*> Make(Kind k, QWidget* parent, const QString& name) {
    switch (k) {
        case Kind::Label: { auto* c = new TLabel(parent, name); return {c, c}; }
        case Kind::Image: { auto* c = new TImage(parent, name); return {c, c}; }
        case Kind::Shape: { auto* c = new TShape(parent, name, TShape::Kind::Rectangle); return {c, c}; }
        case Kind::SpeedButton: { auto* c = new TSpeedButton(parent, name); return {c, c}; }
        case Kind::BitBtn: { auto* c = new TBitBtn(parent, name); return {c, c}; }
        case Kind::ListBox: { auto* c = new TListBox(parent, name); return {c, c}; }
    }
    return {nullptr, nullptr};
}

void Record(MouseEvents* e, Log* log, const std::string& who) {
    e->OnMouseDown = [=](const MouseArgs& a) { log->push_back(who + " down " + std::to_string(a.x)); };
    e->OnMouseMove = [=](const MouseArgs& a) {
        // Only moves with a button held count here; bare hover moves are not what is tested.
        log->push_back(who + " move " + std::to_string(a.x));
    };
    e->OnMouseUp = [=](const MouseArgs& a) { log->push_back(who + " up " + std::to_string(a.x)); };
    e->OnClick = [=] { log->push_back(who + " click"); };
    e->OnDblClick = [=] { log->push_back(who + " dblclick"); };
}

struct RoutingCase {
    Kind kind;
    bool handlers;
};

void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << NameOf(c.kind) << (c.handlers ? " with handlers" : " without handlers");
}

std::string CaseName(const ::testing::TestParamInfo<RoutingCase>& info) {
    return std::string(NameOf(info.param.kind)) + (info.param.handlers ? "_with_handlers" : "_without_handlers");
}

// A panel 200 x 100 with handlers, a picture lying in it at (40, 10, 60, 60) with handlers, and
// the control under test above the picture at (50, 20, 40, 30).
class ControlEventsTest : public ::testing::TestWithParam<RoutingCase> {
protected:
    void SetUp() override {
        host_ = std::make_unique<QWidget>();
        host_->setGeometry(100, 100, 200, 100);
        parent_ = new TPanel(host_.get(), "parent");
        SetBounds(parent_, 0, 0, 200, 100);
        Record(parent_, &parentLog, "parent");
        beneath_ = new TImage(parent_, "beneath");
        SetBounds(beneath_, 40, 10, 60, 60);
        Record(beneath_, &beneathLog, "beneath");
        auto [w, e] = Make(GetParam().kind, parent_, "control");
        control_ = w;
        SetBounds(control_, 50, 20, 40, 30);
        if (GetParam().handlers) Record(e, &controlLog, "control");
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    void TearDown() override { host_.reset(); }

    QWindow* Window() { return host_->windowHandle(); }
    // Press at p, travel by `travel` pixels in `steps`, release (all in the panel's coordinates).
    void PressMoveRelease(QPoint p, QPoint travel, int steps = 3, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseMove(Window(), p);
        Forget();
        QTest::mousePress(Window(), b, {}, p);
        for (int s = 1; s <= steps; ++s) QTest::mouseMove(Window(), p + travel * s / steps);
        QTest::mouseRelease(Window(), b, {}, p + travel);
    }
    void Forget() { parentLog.clear(); beneathLog.clear(); controlLog.clear(); }

    std::unique_ptr<QWidget> host_;
    TPanel* parent_ = nullptr;
    TImage* beneath_ = nullptr;
    QWidget* control_ = nullptr;
    Log parentLog, beneathLog, controlLog;
};

TEST_P(ControlEventsTest, APressWithTravelStaysWithTheControl) {
    PressMoveRelease({60, 30}, {3, 1});
    EXPECT_EQ(parentLog, Log{});
    EXPECT_EQ(beneathLog, Log{});
    if (GetParam().handlers) {
        // Positions in the control's own coordinates; still inside it, so a click as well.
        EXPECT_EQ(controlLog, (Log{"control down 10", "control move 11", "control move 12", "control move 13",
                                   "control click", "control up 13"}));
    } else {
        EXPECT_EQ(controlLog, Log{});
    }
}

TEST_P(ControlEventsTest, TheHeldButtonKeepsTheControlsEventsOutsideIt) {
    // Out of the control, over the picture and then over the bare panel, and released there.
    PressMoveRelease({60, 30}, {120, 50}, 2);
    EXPECT_EQ(parentLog, Log{});
    EXPECT_EQ(beneathLog, Log{});
    if (GetParam().handlers) {
        EXPECT_EQ(controlLog, (Log{"control down 10", "control move 70", "control move 130", "control up 130"}));
    }
}

TEST_P(ControlEventsTest, TheOtherButtonsStayWithTheControlToo) {
    PressMoveRelease({60, 30}, {2, 0}, 1, Qt::RightButton);
    EXPECT_EQ(parentLog, Log{});
    EXPECT_EQ(beneathLog, Log{});
    if (GetParam().handlers) {
        EXPECT_EQ(controlLog, (Log{"control down 10", "control move 12", "control up 12"}));
    }
}

TEST_P(ControlEventsTest, ADoubleClickIsOneDoubleClickAndOnePress) {
    QTest::mouseMove(Window(), {60, 30});
    QTest::mouseClick(Window(), Qt::LeftButton, {}, {60, 30});
    Forget();
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, {60, 30});
    EXPECT_EQ(parentLog, Log{});
    EXPECT_EQ(beneathLog, Log{});
    if (GetParam().handlers) {
        const Log& log = controlLog;
        EXPECT_EQ(std::count(log.begin(), log.end(), "control dblclick"), 1) << ::testing::PrintToString(log);
        // The double click's own press, and before it the press that QTest sends first.
        EXPECT_EQ(std::count(log.begin(), log.end(), "control down 10"), 2) << ::testing::PrintToString(log);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "control up 10");
    }
}

struct AsideCase {
    const char* name;
    void (*set)(QWidget*);
};

TEST_P(ControlEventsTest, ADisabledOrHiddenControlLetsThePressThroughToWhatIsUnderIt) {
    const AsideCase asides[] = {
        {"disabled", [](QWidget* w) { w->setEnabled(false); }},
        {"hidden", [](QWidget* w) { w->hide(); }},
    };
    for (const AsideCase& a : asides) {
        control_->setEnabled(true);
        control_->show();
        a.set(control_);
        PressMoveRelease({60, 30}, {1, 0}, 1);
        EXPECT_EQ(controlLog, Log{}) << a.name;
        EXPECT_EQ(parentLog, Log{}) << a.name;
        EXPECT_EQ(beneathLog, (Log{"beneath down 20", "beneath move 21", "beneath click", "beneath up 21"})) << a.name;
    }
    // Enabled again, it takes its presses back.
    control_->setEnabled(true);
    control_->show();
    PressMoveRelease({60, 30}, {1, 0}, 1);
    EXPECT_EQ(beneathLog, Log{});
    EXPECT_EQ(parentLog, Log{});
}

TEST_P(ControlEventsTest, ThePanelsOwnAreaGoesToThePanel) {
    PressMoveRelease({150, 80}, {2, 1}, 1);
    EXPECT_EQ(controlLog, Log{});
    EXPECT_EQ(beneathLog, Log{});
    EXPECT_EQ(parentLog, (Log{"parent down 150", "parent move 152", "parent click", "parent up 152"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlEventsTest,
                         ::testing::Values(RoutingCase{Kind::Label, true}, RoutingCase{Kind::Label, false},
                                           RoutingCase{Kind::Image, true}, RoutingCase{Kind::Image, false},
                                           RoutingCase{Kind::Shape, true}, RoutingCase{Kind::Shape, false},
                                           RoutingCase{Kind::SpeedButton, true},
                                           RoutingCase{Kind::SpeedButton, false},
                                           RoutingCase{Kind::BitBtn, true}, RoutingCase{Kind::BitBtn, false},
                                           RoutingCase{Kind::ListBox, true}, RoutingCase{Kind::ListBox, false}),
                         CaseName);

}  // namespace
}  // namespace ksr::test
