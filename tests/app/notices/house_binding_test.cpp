/*
 * Walks the house binding screen through choosing a building, unit and room, asking for an
 * application code and submitting it. A tap on a box presents a floating panel whose list comes
 * from the server, and the picked row is written into the binding screen's own record, which the
 * later requests send. The opener's row is a separate record that changes only once the server
 * accepts the binding. Time moves only when a test advances it, so a message meant to be seen
 * before the reply has to be read before settling.
 */
#include <gtest/gtest.h>

#include "app/notices/community/kq_bind_community_view_controller.h"
#include "app/notices/community/kq_select_community_info_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "tests/app/notices/community_fixture.h"

namespace {

using Binding = KQ_BindCommunityViewController;
using Picker = KQ_SelectCommunityInfoViewController;

// Builds a success reply with one object per value: key "k" with {"1", "2"} gives
// "item":[{"k":"1"},{"k":"2"}], and no values give an empty array. Nothing is escaped, so keys and
// values must not hold quotes or backslashes.
std::string bindingRows(const std::string& key, std::initializer_list<const char*> values) {
    std::string items;
    for (const char* v : values) items += std::string(items.empty() ? "" : ",") + "{\"" + key + "\":\"" + v + "\"}";
    return R"({"result":"0","item":[)" + items + "]}";
}

class HouseBindingTest : public CommunityTest {
protected:
    // Scripts the three lists before a screen exists. The rooms differ in the owner's phone, which
    // decides how a code request goes: index 0 has a masked number ending in 5678, index 1 has
    // none and index 2 has just four digits.
    void SetUp() override {
        CommunityTest::SetUp();
        answer("buildingNo", bindingRows("model.community_building_no", {"1", "2"}));
        answer("unitNo", bindingRows("model.community_unit_no", {"1", "2"}));
        answer("roomNo", R"({"result":"0","item":[
            {"model.community_room_no":"101","model.phone":"*******5678","model.community_house_id":"H5-1-1-101"},
            {"model.community_room_no":"102","model.phone":"","model.community_house_id":"H5-1-1-102"},
            {"model.community_room_no":"201","model.phone":"8888","model.community_house_id":"H5-1-1-201"}]})");
        row = community("5", "阳光花园");
    }

    // The communities screen's row stands under the binding screen, as in use.
    std::shared_ptr<Binding> open() {
        // A plain screen goes underneath so that the binding screen can be popped, which several
        // tests use as the sign that it has closed.
        show(std::make_shared<ui::ViewController>());
        auto binding = std::make_shared<Binding>();
        binding->setCmodel(row);
        push(binding);
        return binding;
    }
    // Follows the presented panel to its navigation controller and on to the list on top. Null
    // means that no panel is up or that it holds something else, so this also tells whether a list
    // has opened.
    std::shared_ptr<Picker> picker() {
        auto panel = std::dynamic_pointer_cast<ui::FloatingPanelController>(navigation->presentedViewController());
        if (!panel) return nullptr;
        auto content = std::dynamic_pointer_cast<ui::NavigationController>(panel->contentViewController());
        return content ? std::dynamic_pointer_cast<Picker>(content->topViewController()) : nullptr;
    }
    // Taps the box and picks the row of the list that comes.
    void choose(Binding& binding, int tag, int rowIndex) {
        // A failed ASSERT here returns from this helper only; the calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(driver.tap(binding.boxControl(tag)).ok());
        // The half second lets the panel come up, and settling lets the list reply arrive; before
        // that there may be no row to select.
        advance(0.5);
        settle();
        auto shown = picker();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(driver.selectRow(shown->tableview(), {0, rowIndex}).ok());
        advance(0.5);
        EXPECT_FALSE(navigation->presentedViewController());
    }
    // The order is fixed, since the unit list is asked for by building and the room list by unit.
    // Index 0 gives building "1" and unit "1", so roomIndex 0 ends at house H5-1-1-101.
    void chooseRoom(Binding& binding, int roomIndex) {
        choose(binding, 1, 0);
        choose(binding, 2, 0);
        choose(binding, 3, roomIndex);
    }
    // A button without a normal title reads as "", so a missing title shows up as a failed
    // comparison.
    std::string title(const Binding& b) { return b.codeButton()->titleForState(ui::ControlState::Normal).value_or(""); }

    std::shared_ptr<CommunityModel> row;
};

TEST_F(HouseBindingTest, PickingBuildingUnitAndRoomFillsTheBoxesAndANewBuildingEmptiesTheRest) {
    auto binding = open();
    EXPECT_EQ(binding->getTitle(), "选择房间");
    EXPECT_EQ(binding->tableview()->numberOfSections(), 2);
    ASSERT_TRUE(driver.tap(binding->boxControl(1)).ok());
    advance(0.5);
    settle();
    auto shown = picker();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ui::Driver::topViewController(), shown);
    EXPECT_EQ(shown->getTitle(), "请选择");
    EXPECT_EQ(shown->tableview()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(requestsOf("buildingNo").at(0).formField("model.community_id"), "5");
    // Index 1 is building "2". Choosing something other than the first row shows that the picked
    // value, not a default, reaches the box and the unit request below.
    ASSERT_TRUE(driver.selectRow(shown->tableview(), {0, 1}).ok());
    advance(0.5);
    EXPECT_EQ(binding->boxField(1)->text(), "2");

    choose(*binding, 2, 1);
    EXPECT_EQ(requestsOf("unitNo").at(0).formField("model.community_building_no"), "2");
    choose(*binding, 3, 0);
    const auto rooms = requestsOf("roomNo");
    // One request proves that the room list was not fetched early, while the building or unit was
    // being chosen.
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].formField("model.community_unit_no"), "2");
    EXPECT_EQ(binding->boxField(3)->text(), "101");
    EXPECT_EQ(binding->cmodel()->community_house_id, "H5-1-1-101");
    EXPECT_EQ(binding->cmodel()->phone, "*******5678");

    // A new building empties unit, room, phone and house id.
    choose(*binding, 1, 0);
    EXPECT_EQ(binding->boxField(1)->text(), "1");
    EXPECT_EQ(binding->boxField(2)->text(), "");
    EXPECT_EQ(binding->boxField(3)->text(), "");
    // Goes through the record's fields by member pointer. The house id matters most: left over
    // from the old building, it would let a code request or a binding go out for the wrong house.
    for (auto field : {&CommunityModel::community_unit_no, &CommunityModel::community_room_no, &CommunityModel::phone,
                        &CommunityModel::community_house_id})
        EXPECT_EQ((*binding->cmodel()).*field, "");
    EXPECT_EQ(binding->cmodel()->community_name, "阳光花园");
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    EXPECT_EQ(hud(), "请选择正确的房屋信息");
    // A typed code does not get past the house check: with no room chosen, submitting shows the
    // same message as asking for a code, and neither sends a request.
    binding->codeField()->setText("123");
    ASSERT_TRUE(driver.tap(binding->submitButton()).ok());
    EXPECT_EQ(hud(), "请选择正确的房屋信息");
    EXPECT_TRUE(requestsOf("getcode").empty());
    EXPECT_TRUE(requestsOf("myHouseSave").empty());

    // The opener's row stays as it was; a second visit starts clean.
    EXPECT_EQ(row->community_building_no, "");
    navigation->popViewController(false);
    settle();
    // The second screen gets the same row object, so any choice that had leaked into it during the
    // first visit would show up here.
    auto again = std::make_shared<Binding>();
    again->setCmodel(row);
    push(again);
    EXPECT_EQ(again->cmodel()->community_building_no, "");
    EXPECT_EQ(again->boxField(1)->text(), "");
}

TEST_F(HouseBindingTest, BoxesStayInertUntilTheRecordHoldsWhatTheirListNeeds) {
    // Cleared before the screen opens. With no community id, and no building or unit picked, none
    // of the three boxes has what its request needs, so there must be neither a panel nor any
    // traffic.
    row->community_id.clear();
    auto binding = open();
    for (int tag : {1, 2, 3}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(driver.tap(binding->boxControl(tag)).ok());
        advance(0.5);
        EXPECT_FALSE(navigation->presentedViewController());
    }
    EXPECT_EQ(city.requestCount(), 0u);
}

TEST_F(HouseBindingTest, AFailedListLeavesThePanelOpenAndEmptyUntilTheBackdropIsTapped) {
    answer("buildingNo", FakeHttpReply::text(500, "oops"));
    auto binding = open();
    ASSERT_TRUE(driver.tap(binding->boxControl(1)).ok());
    advance(0.5);
    settle();
    ASSERT_TRUE(picker());
    // The panel comes up without waiting for a good reply, so a server error shows as an empty
    // list, not as a missing panel.
    EXPECT_EQ(picker()->tableview()->numberOfRowsInSection(0), 0);
    // A point near the screen's corner lies outside the panel's content, so the tap lands on the
    // backdrop and dismisses it.
    ASSERT_TRUE(driver.tapAt({5, 5}).ok());
    advance(0.5);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(top(), binding);
}

TEST_F(HouseBindingTest, TheApplicationCodeCountdown) {
    answer("getcode", R"({"result":"0"})");
    auto binding = open();
    chooseRoom(*binding, 0);
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    // Checked before settling: the button is disabled at the tap itself, which keeps a second tap
    // from sending another request, while its title stays until the reply arrives.
    EXPECT_FALSE(binding->codeButton()->isEnabled());
    EXPECT_EQ(title(*binding), "申请开通");
    EXPECT_EQ(hud(), "正在获取...");
    settle();
    const auto sent = requestsOf("getcode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.community_house_id"), "H5-1-1-101");
    EXPECT_EQ(sent[0].formField("model.community_name"), "阳光花园");
    EXPECT_EQ(sent[0].formField("model.community_room_no"), "101");
    // The hint names the last four characters of the masked phone: "*******5678" gives 5678.
    EXPECT_EQ(binding->hintLabel()->text(), "申请码已发送，请联系尾号为5678的业主获取");
    EXPECT_EQ(binding->codeField()->placeholder(), "请输入申请码");

    // The countdown starts from 60 with the reply: 1 second leaves 59, another 58 leave 1, and the
    // sixtieth ends it with a new title and the button enabled.
    advance(1);
    EXPECT_EQ(title(*binding), "59 s");
    advance(58);
    EXPECT_EQ(title(*binding), "1 s");
    EXPECT_FALSE(binding->codeButton()->isEnabled());
    // With one second left a new choice (the picker's report, which takes no
    // time here) leaves the countdown to end by itself.
    binding->didCommunity(binding->cmodel(), 3);
    EXPECT_EQ(title(*binding), "1 s");
    advance(1);
    EXPECT_EQ(title(*binding), "发送申请码");
    EXPECT_TRUE(binding->codeButton()->isEnabled());

    // With more left, a new choice stops it at once.
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    settle();
    // Three seconds in, 57 remain, well clear of the last-second case above. Choosing through the
    // panel itself advances the clock by a full second, which is why that case calls the delegate
    // method directly.
    advance(3);
    EXPECT_EQ(title(*binding), "57 s");
    choose(*binding, 3, 0);
    EXPECT_EQ(title(*binding), "发送申请码");
    EXPECT_TRUE(binding->codeButton()->isEnabled());
    // Five more seconds show that the stopped timer does not tick again and overwrite the title.
    advance(5);
    EXPECT_EQ(title(*binding), "发送申请码");

    // Leaving the screen ends a running countdown.
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    settle();
    advance(2);
    navigation->popViewController(false);
    settle();
    // The test still holds the popped screen, so its counter can be read. It is read once after
    // leaving and again five seconds later; a timer still running would have lowered it.
    const int left = binding->count();
    advance(5);
    EXPECT_EQ(binding->count(), left);
}

TEST_F(HouseBindingTest, CodeRequestRefusalsAndReplies) {
    auto binding = open();
    chooseRoom(*binding, 1);  // no owner phone
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    EXPECT_EQ(hud(), "请去物业处完善相关信息。");
    EXPECT_TRUE(binding->codeButton()->isEnabled());
    settle();
    // The refusal is made locally, so nothing has been sent even after settling, and the button
    // stays usable for another choice.
    EXPECT_TRUE(requestsOf("getcode").empty());

    // A short phone leaves the hint as it was.
    answer("getcode", R"({"result":"0"})");
    // Room index 2 has the phone "8888". The request succeeds, but the hint keeps its default
    // text.
    choose(*binding, 3, 2);
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    settle();
    EXPECT_EQ(binding->hintLabel()->text(), Binding::kHint);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());

    struct Case {
        FakeHttpReply reply;
        const char* shown;
    };
    // A lost connection has a fixed message, a refusal shows the server's own message, and a
    // refusal without one falls back to a general text.
    for (const auto& c : {Case{FakeHttpReply::drop(), "服务器连接错误"},
                          Case{FakeHttpReply::json(R"({"result":"2","message":"请一分钟后再试"})"), "请一分钟后再试"},
                          Case{FakeHttpReply::json(R"({"result":"2"})"), "获取失败"}}) {
        SCOPED_TRACE(c.shown);
        answer("getcode", c.reply);
        // The successful request above left a countdown running with the button disabled. Choosing
        // the room again stops it, so the next tap counts.
        choose(*binding, 3, 2);
        ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
        settle();
        EXPECT_EQ(hud(), c.shown);
        // Two seconds is longer than the one-second delay after which result "1" closes the
        // screen, so this shows that these replies do not close it.
        advance(2);
        EXPECT_EQ(top(), binding);
    }
}

TEST_F(HouseBindingTest, ARefusedCodeRequestPopsASecondLaterOnlyWhileOnTop) {
    answer("getcode", R"({"result":"1","message":"该房屋申请已锁定"})");
    auto binding = open();
    chooseRoom(*binding, 0);
    ASSERT_TRUE(driver.tap(binding->codeButton()).ok());
    settle();
    EXPECT_EQ(hud(), "该房屋申请已锁定");
    // Brackets the one-second delay: still on top at 0.9 s, due by 1.1 s. The further half second
    // gives the pop time to finish.
    advance(0.9);
    EXPECT_EQ(top(), binding);
    advance(0.2);
    advance(0.5);
    EXPECT_NE(top(), binding);

    // Gone from the top by then (another screen over it): it stays.
    auto second = std::make_shared<Binding>();
    second->setCmodel(row);
    push(second);
    chooseRoom(*second, 0);
    ASSERT_TRUE(driver.tap(second->codeButton()).ok());
    settle();
    // Covers the binding screen before its delay runs out. The stack is then the base screen, the
    // binding screen and this one; a pop that ignored what is on top would leave two, not three.
    push(std::make_shared<ui::ViewController>());
    advance(2);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(HouseBindingTest, Binding) {
    auto binding = open();
    chooseRoom(*binding, 0);
    // A room is chosen but the code field is empty, so the missing code is reported and no binding
    // is sent.
    ASSERT_TRUE(driver.tap(binding->submitButton()).ok());
    EXPECT_EQ(hud(), "请输入申请码");
    settle();
    EXPECT_TRUE(requestsOf("myHouseSave").empty());

    answer("myHouseSave", R"({"result":"1","message":"申请码错误"})");
    binding->codeField()->setText("4711");
    ASSERT_TRUE(driver.tap(binding->submitButton()).ok());
    // The progress text is visible only until the reply is handled, so it is read before settling
    // and the server's refusal after it.
    EXPECT_EQ(hud(), "正在绑定房屋...");
    settle();
    EXPECT_EQ(hud(), "申请码错误");
    // Unlike a code request refused with result "1", a refused binding leaves the screen open, so
    // the user can correct the code.
    advance(2);
    EXPECT_EQ(top(), binding);
    const auto sent = requestsOf("myHouseSave");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.code"), "4711");
    EXPECT_EQ(sent[0].formField("model.community_house_id"), "H5-1-1-101");
    EXPECT_EQ(sent[0].formField("model.community_user_id"), kUserId);

    // The code and room are still in place from the refused try, so this submit and the successful
    // one below need no new input.
    answer("myHouseSave", FakeHttpReply::drop());
    ASSERT_TRUE(driver.tap(binding->submitButton()).ok());
    settle();
    EXPECT_EQ(hud(), "服务器连接错误");
    EXPECT_EQ(top(), binding);
    // Refused and unanswered bindings leave the opener's row as it was.
    EXPECT_EQ(row->community_house_id, "");
    EXPECT_EQ(row->community_building_no, "");

    answer("myHouseSave", R"({"result":"0"})");
    ASSERT_TRUE(driver.tap(binding->submitButton()).ok());
    settle();
    EXPECT_EQ(hud(), "房屋绑定成功");
    // Gives the closing of the screen time to finish before the top is compared.
    advance(0.5);
    EXPECT_NE(top(), binding);
    // The bound house stays in the communities screen's row.
    EXPECT_EQ(row->community_building_no, "1");
    EXPECT_EQ(row->community_unit_no, "1");
    EXPECT_EQ(row->community_room_no, "101");
    EXPECT_EQ(row->phone, "*******5678");
    EXPECT_EQ(row->community_house_id, "H5-1-1-101");
    EXPECT_EQ(row->community_name, "阳光花园");
}

TEST_F(HouseBindingTest, TheKeyboardShortensTheTable) {
    auto binding = open();
    // The full table height is the screen less 64; both the shortened and the restored heights are
    // measured against it.
    const ui::Float full = ui::Screen::main().bounds().height() - 64;
    EXPECT_EQ(binding->tableview()->frame().height(), full);
    ASSERT_TRUE(driver.tap(binding->codeField()).ok());
    advance(0.5);
    const ui::Float keyboard = ui::Keyboard::shared().frame().height();
    // Guards the next check: with a keyboard of zero height, a table that never shrank would pass.
    ASSERT_GT(keyboard, 0);
    EXPECT_EQ(binding->tableview()->frame().height(), full - keyboard);
    ASSERT_TRUE(driver.hideKeyboard(true).ok());
    advance(0.5);
    EXPECT_EQ(binding->tableview()->frame().height(), full);
}

}  // namespace
