// The commute's settings panel: counters between 1 and their bound, the
// switches, what the confirm button stores, and the two point fields.
#include "framework/bicycle/commute/zk_bike_dowork_set_view.h"
#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

// Keeps the calls in the order they came, so a test can check their sequence as well as their
// number.
class RecordingPanelOwner : public ZKBikeDoworkSetViewDelegate {
public:
    void ZKBikeDoworkSetView_didOkAction() override { calls.push_back("ok"); }
    void ZKBikeDoworkSetView_didSetHomeAddress() override { calls.push_back("home"); }
    void ZKBikeDoworkSetView_didSetCompanyAddress() override { calls.push_back("company"); }
    std::vector<std::string> calls;
};

// Puts a plain screen in a window so that the panel can be laid out and tapped like a real one.
// The owner is held here because the tests read its calls after the panel has made them.
class BikeCommuteSettingsPanel : public uitest::ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        screen = std::make_shared<ui::ViewController>();
        window = showInWindow(screen);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        window.reset();
        ControllersTest::TearDown();
    }
    // Layout runs before the panel is returned: state() and button() find the counter's buttons by
    // their frames, which must be in place by then.
    std::shared_ptr<ZKBikeDoworkSetView> openPanel() {
        auto panel = ZKBikeDoworkSetView::initWithFrame(ui::Rect(25, 100, 270, 350));
        panel->setDelegate(owner);
        screen->view()->addSubview(panel);
        driver.runLayout();
        return panel;
    }
    // The counter's text and whether minus and plus are enabled.
    static std::string state(const ZKBikeDoworkSetView& panel) {
        // The buttons are found as siblings of the number label: same row within half a point, and
        // a title of one byte. The row test keeps the other counter's buttons out. They are listed
        // in subview order, which gives texts such as "3 -on +on".
        const auto& number = panel.borrowNumberLabel();
        std::string text = number->text();
        for (const auto& view : number->superview()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
                button && std::abs(button->frame().minY() - number->frame().minY()) < 0.5 &&
                button->titleLabel()->text().size() == 1)
                text += std::string(" ") + button->titleLabel()->text() + (button->isEnabled() ? "on" : "off");
        return text;
    }
    std::shared_ptr<ui::Button> plus(const ZKBikeDoworkSetView& panel) { return button(panel, "+"); }
    std::shared_ptr<ui::Button> minus(const ZKBikeDoworkSetView& panel) { return button(panel, "-"); }
    // Uses the same row test as state(), with the exact title. When nothing matches, the failure
    // is recorded here and null is returned, so the calling test carries on with a null button.
    std::shared_ptr<ui::Button> button(const ZKBikeDoworkSetView& panel, const char* title) {
        const auto& number = panel.borrowNumberLabel();
        for (const auto& view : number->superview()->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(view);
                b && std::abs(b->frame().minY() - number->frame().minY()) < 0.5 && b->titleLabel()->text() == title)
                return b;
        ADD_FAILURE() << "no button " << title;
        return nullptr;
    }

    SandboxHome home;
    ui::Driver driver;
    std::shared_ptr<RecordingPanelOwner> owner = std::make_shared<RecordingPanelOwner>();
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Window> window;
};

TEST_F(BikeCommuteSettingsPanel, CountersStayBetweenOneAndTheirBound) {
    struct Case {
        std::int64_t bound, stored;
        const char* shown;
        int pluses;
        const char* after;
    };
    // A bound of 0 still lets the counter climb, but no further than 2. With a bound of 5, a
    // stored 3 needs two taps to reach 5 and switch the plus off. A stored 9 is pulled down to 5
    // and a stored 0 is raised to 1, each with the button at that end disabled.
    const Case cases[] = {
        {0, 0, "1 -off +on", 1, "2 -on +off"},
        {5, 3, "3 -on +on", 2, "5 -on +off"},
        {5, 9, "5 -on +off", 0, "5 -on +off"},
        {5, 0, "1 -off +on", 0, "1 -off +on"},
    };
    for (const auto& c : cases) {
        auto panel = openPanel();
        // The bound is given before the number, so that the stored number is shown against it: 9
        // appears as 5 at once, before any tap.
        panel->setMaxBorrowBikeNumber(c.bound);
        panel->updateBorrowBikeNumber(c.stored);
        EXPECT_EQ(state(*panel), c.shown) << c.bound << "/" << c.stored;
        for (int i = 0; i < c.pluses; ++i) ASSERT_TRUE(driver.tap(plus(*panel)).ok());
        EXPECT_EQ(state(*panel), c.after) << c.bound << "/" << c.stored;
        // The next case opens its panel at the same frame, so this one has to leave the screen
        // first.
        panel->removeFromSuperview();
    }
    // Back down from 2 under no bound: "1", the minus off, the plus on again.
    auto panel = openPanel();
    // No bound is set on this panel, and the counter behaves as with a bound of 0: one plus
    // reaches 2, one minus goes back to 1.
    panel->updateBorrowBikeNumber(0);
    driver.tap(plus(*panel));
    driver.tap(minus(*panel));
    EXPECT_EQ(state(*panel), "1 -off +on");
    EXPECT_FALSE(driver.tap(minus(*panel)).ok()) << "a disabled minus takes no tap";
}

TEST_F(BikeCommuteSettingsPanel, OnlyConfirmStoresAndItStoresWithoutADelegate) {
    // The two switches start out different, so that toggling one and leaving the other alone both
    // show in the result.
    ZKBikeDoworkLocalObject::setBorrowCountRemind(false);
    ZKBikeDoworkLocalObject::setReturnCountRemind(true);
    auto panel = openPanel();
    panel->setMaxBorrowBikeNumber(5);
    panel->setMaxReturnBikeNumber(9);
    panel->updateBorrowBikeNumber(3);
    panel->updateReturnBikeNumber(4);
    // Flips the switch from off to on in the panel alone; the stored value stays false until the
    // confirm button is tapped.
    panel->borrowSwitchBtnAction();
    panel->removeFromSuperview();
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getBorrowCountRemind()) << "removing the panel stores nothing";
    // A second panel comes and goes in between. The first one must keep its own counters and
    // toggled switch when it is put back, not take them from the store again.
    openPanel()->removeFromSuperview();
    screen->view()->addSubview(panel);
    // Without a delegate nobody is told, which is why the owner's list is empty at the end, but
    // the values must be stored all the same.
    panel->setDelegate({});
    driver.runLayout();
    ASSERT_TRUE(driver.tap("确认").ok());
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeBorrowCountMin(), 3);
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeReturnCountMin(), 4);
    EXPECT_TRUE(ZKBikeDoworkLocalObject::getBorrowCountRemind()) << "the kept panel's toggled switch";
    EXPECT_TRUE(ZKBikeDoworkLocalObject::getReturnCountRemind());
    // The panel was given a bound of 5, yet the stored maximum still reads 0, the value of a count
    // that was never set.
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeBorrowCountMax(), 0) << "bounds are never written";
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(BikeCommuteSettingsPanel, TheFieldsAskTheOwnerWithoutAKeyboard) {
    auto panel = openPanel();
    panel->updateHomeAddress("阳光花园");
    ASSERT_TRUE(driver.tap(panel->companyField()).ok());
    // The tap is handed to the owner and the field does not take the focus, so no keyboard comes
    // up.
    EXPECT_FALSE(panel->companyField()->isFirstResponder());
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"company"}));
    ASSERT_TRUE(driver.tap(panel->homeField()).ok());
    ASSERT_TRUE(driver.tap("确认").ok());
    // Confirming stores the values and also tells the owner, after the two field taps.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"company", "home", "ok"}));
    EXPECT_EQ(panel->homeField()->text(), "阳光花园");
}

}  // namespace
