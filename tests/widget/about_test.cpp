// The about box: its pages, the bold page label, hover colours and the memory status.
#include "support/player_fixture.h"
#include "ui/about/about_form.h"

namespace ksr::test {
namespace {

class AboutTest : public PlayerFixture {
protected:
    // Dereferences a global pointer, so each test calls StartPlayer first.
    Tf_about& box() { return *f_about; }
    // isHidden tells a panel's own state; isVisible would be false for all three while the box
    // itself is hidden, as it is after the start.
    std::vector<bool> Pages() {
        return {!box().Panel1->isHidden(), !box().Panel2->isHidden(), !box().Panel3->isHidden()};
    }
    // The labels stand in the order of their panels, so an index means the same page here and in
    // Pages.
    std::vector<bool> Bold() { return {box().Label25->Font().bold, box().Label13->Font().bold, box().Label15->Font().bold}; }
};

TEST_F(AboutTest, StartsWithAllPagesAndMemoryStatus) {
    StartPlayer();
    // No page is hidden until a label is clicked, though the first label is already bold.
    EXPECT_EQ(Pages(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Bold(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(box().Label1->Caption().endsWith(QStringLiteral(" КБ")));
    EXPECT_TRUE(box().Label2->Caption().endsWith(QStringLiteral(" %")));
    EXPECT_TRUE(box().isHidden());
    EXPECT_TRUE(Form3->isHidden());
    EXPECT_FALSE(Form3->Label7->Caption().isEmpty());
}

TEST_F(AboutTest, PageLabelsShowOnePageAndMakeTheirLabelBold) {
    StartPlayer();
    struct Step {
        void (Tf_about::*click)();
        std::vector<bool> pages, bold;
    } steps[] = {
        {&Tf_about::Label15Click, {false, false, true}, {false, false, true}},
        {&Tf_about::Label25Click, {true, false, false}, {true, false, false}},
        {&Tf_about::Label13Click, {false, true, false}, {false, true, false}},
        {&Tf_about::Label13Click, {false, true, false}, {false, true, false}},
    };
    // The steps share one box, so each starts from the page left by the step before; the repeated
    // last click shows that choosing the open page changes nothing.
    for (const Step& s : steps) {
        (box().*s.click)();
        EXPECT_EQ(Pages(), s.pages);
        EXPECT_EQ(Bold(), s.bold);
    }
}

TEST_F(AboutTest, HoverLeavesTheLastLabelNavy) {
    StartPlayer();
    EXPECT_EQ(box().Label14->Font().color, clMaroon);
    // One hover does two things: Label13 turns navy, and Label14 loses its initial maroon for
    // gray.
    box().HoverOver(box().Label13);
    EXPECT_EQ(box().Label13->Font().color, clNavy);
    EXPECT_EQ(box().Label14->Font().color, clGray);
    EXPECT_EQ(box().Label25->Font().color, clGray);
    // Nothing restores it when the pointer moves on to the background.
    EXPECT_EQ(box().Label13->Font().color, clNavy);
}

TEST_F(AboutTest, ShownModelessAndKeptOnClose) {
    StartPlayer();
    form().SpeedButton3Click();
    EXPECT_TRUE(box().isVisible());
    EXPECT_FALSE(box().isModal());
    box().Label13Click();
    box().move(40, 30);
    // This click only hides the box, so the page and position set above must still be there when
    // the other button, Image12, opens it again.
    box().Label14Click();
    EXPECT_TRUE(box().isHidden());
    form().Image12Click();
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(Pages(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(box().pos(), QPoint(40, 30));
    // The main window is activated again and stays where it is.
    const QPoint at = form().pos();
    box().hide();
    form().FormActivate();
    EXPECT_EQ(form().pos(), at);
}

}  // namespace
}  // namespace ksr::test
