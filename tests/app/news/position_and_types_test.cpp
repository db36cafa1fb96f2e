// The position picker over the map and geocoder stand-ins, and the type
// chooser against a loopback city server.
#include <gtest/gtest.h>

#include "app/news/kq_location_select_view_controller.h"
#include "app/news/kq_select_tag_view_controller.h"
#include "platform/location/location_service.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/news/news_fixture.h"

namespace {

class PickerChoice : public KQ_LocationSelectViewControllerDelegate {
public:
    // The parameters hide the members of the same name, hence this-> on the left.
    void locatioWithCoordinate(const platform::Coordinate& coordinate, const std::optional<std::string>& address) override {
        ++calls;
        this->coordinate = coordinate;
        this->address = address;
    }
    int calls = 0;
    // Starts at a value no test hands over, so a reported {0, 0} can be told from no report.
    platform::Coordinate coordinate{-1, -1};
    std::optional<std::string> address;
};

class ChosenTags : public KQ_SelectTagViewControllerDelegate {
public:
    // Appends one list per call, so handing over an empty list still differs from not being
    // called.
    void selectedTags(const std::vector<HotNewsType>& tags) override { lists.push_back(tags); }
    std::vector<std::vector<HotNewsType>> lists;
};

void knowPlace(platform::Coordinate point, const std::string& address) {
    platform::ReverseGeocodeResult result;
    result.errorCode = platform::kGeocodeSuccess;
    result.address = address;
    platform::ReverseGeocoder::answer(point, result);
}

// The location device and the geocoder are reached through static calls and outlive a test, so
// they are reset before and after each one.
class LocationPickerTest : public NewsTest {
protected:
    void SetUp() override {
        NewsTest::SetUp();
        platform::LocationDevice::reset();
        platform::ReverseGeocoder::clearAnswers();
        // Set after the reset, which would otherwise undo it, and before any picker opens.
        platform::LocationDevice::setAuthorization(platform::LocationAuthorization::AuthorizedWhenInUse);
        knowPlace({30.66, 104.06}, "澄岚区市民广场");
        knowPlace({30.665, 104.07}, "澄岚区北门菜市场");
    }
    void TearDown() override {
        // The screens are taken down first, so no picker is still using the device when it is
        // reset.
        NewsTest::TearDown();
        platform::LocationDevice::reset();
        platform::ReverseGeocoder::clearAnswers();
    }
    // Puts a plain screen underneath, so that leaving the picker has somewhere to return to.
    // Position and delegate are set before the push, as the picker may read them once it is shown.
    std::shared_ptr<KQ_LocationSelectViewController> open(platform::Coordinate located) {
        auto root = std::make_shared<KQ_BaseViewController>();
        show(root);
        picker = std::make_shared<KQ_LocationSelectViewController>();
        picker->setLocatedCoordinate(located);
        picker->setDelegate(choice);
        navigation->pushViewController(picker, false);
        settle();
        return picker;
    }
    // The button is the bar item's custom view, so that view gets the tap. A failed ASSERT leaves
    // this helper only; the calling test goes on.
    void confirm() {
        auto item = picker->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        ASSERT_TRUE(driver.tap(item->customView()).ok());
        settle();
    }
    // One receiver serves all pickers a test opens, so its call count adds up across them.
    std::shared_ptr<PickerChoice> choice = std::make_shared<PickerChoice>();
    std::shared_ptr<KQ_LocationSelectViewController> picker;
};

TEST_F(LocationPickerTest, MovingTheMapNamesThePointUnderThePinAndConfirmingHandsItOver) {
    open({30.66, 104.06});
    EXPECT_EQ(picker->getTitle(), "选择位置");
    EXPECT_DOUBLE_EQ(picker->mapView()->centerCoordinate().latitude, 30.66);
    EXPECT_EQ(picker->mapView()->zoomLevel(), KQ_LocationSelectViewController::kZoomLevel);
    // The pin's tip marks the map's centre; its label sits above it.
    const ui::Rect pin = picker->annotationImageView()->frame();
    const ui::Rect map = picker->mapView()->frame();
    EXPECT_DOUBLE_EQ(pin.midX(), ui::Screen::main().bounds().width() / 2);
    // The image's bottom edge, not its middle, lies on the map's centre line, so the coordinate
    // reported is the one at the tip.
    EXPECT_DOUBLE_EQ(pin.maxY(), map.midY());
    EXPECT_EQ(picker->locationLabel()->frame().size, (ui::Size{200, 40}));
    EXPECT_EQ(picker->locationLabel()->text(), "澄岚区市民广场");
    // Two quick moves: the last answer stands.
    picker->mapView()->state()->userPan({30.66, 104.06});
    // No settle between the two moves: both lookups may be under way together, and the result must
    // belong to the later one.
    picker->mapView()->state()->userPan({30.665, 104.07});
    settle();
    EXPECT_EQ(picker->locationLabel()->text(), "澄岚区北门菜市场");
    // A point nobody knows changes nothing.
    picker->mapView()->state()->userPan({10, 10});
    settle();
    EXPECT_EQ(picker->address(), "澄岚区北门菜市场");
    // The coordinate stays with the last named point too, at 104.07 and not 10, so name and
    // position are handed over as a pair.
    EXPECT_DOUBLE_EQ(picker->locationCoordinate().longitude, 104.07);
    confirm();
    EXPECT_EQ(choice->calls, 1);
    EXPECT_DOUBLE_EQ(choice->coordinate.latitude, 30.665);
    EXPECT_EQ(choice->address, "澄岚区北门菜市场");
    EXPECT_NE(top(), picker);
}

TEST_F(LocationPickerTest, WithoutANorthernPositionTheMapFollowsTheUser) {
    // A latitude of 0 or below counts as no position, even when the longitude is a real one, and
    // the device's position is used in its place.
    for (platform::Coordinate located : {platform::Coordinate{0, 0}, platform::Coordinate{-12, 104.06}}) {
        SCOPED_TRACE(located.latitude);
        // Set before the picker opens, so the map has a user position to follow.
        platform::LocationDevice::setCoordinate({30.66, 104.06});
        open(located);
        EXPECT_DOUBLE_EQ(picker->mapView()->centerCoordinate().latitude, 30.66);
        EXPECT_EQ(picker->address(), "澄岚区市民广场");
        // Removes screen and device position, so the next pass cannot pass on what this one left
        // behind.
        window->setRootViewController(nullptr);
        navigation.reset();
        picker.reset();
        platform::LocationDevice::clearLocation();
    }
}

TEST_F(LocationPickerTest, ConfirmingBeforeAnyAnswerHandsOverNothingAndBackTellsNobody) {
    // The device has no position either, so no lookup is answered and the label keeps its initial
    // text.
    open({0, 0});
    EXPECT_EQ(picker->locationLabel()->text(), "location");
    confirm();
    // Confirming still calls the delegate, with {0, 0} and no address; a receiver has to expect an
    // unset address.
    ASSERT_EQ(choice->calls, 1);
    EXPECT_EQ(choice->coordinate, (platform::Coordinate{0, 0}));
    EXPECT_FALSE(choice->address);
    open({30.66, 104.06});
    // The second picker has a named place by now, yet leaving by back adds no call: the count
    // stays at 1.
    picker->back();
    settle();
    EXPECT_EQ(choice->calls, 1);
    EXPECT_NE(top(), picker);
}

class TypesTest : public NewsTest {
protected:
    // Each call builds a new chooser with no ticks on top of a plain root, while the receiver
    // stays the same.
    std::shared_ptr<KQ_SelectTagViewController> open() {
        auto root = std::make_shared<KQ_BaseViewController>();
        show(root);
        chooser = std::make_shared<KQ_SelectTagViewController>();
        chooser->setDelegate(chosen);
        navigation->pushViewController(chooser, false);
        settle();
        return chooser;
    }
    // "(none)" means the row has no cell, which keeps it apart from a cell with an empty label.
    // The layout pass makes sure visible rows have their cells.
    std::string rowText(int row) {
        chooser->tableView()->layoutIfNeeded();
        auto cell = chooser->tableView()->cellForRowAtIndexPath({0, row});
        return cell ? cell->textLabel()->text() : "(none)";
    }
    // Reads the tick from the cell itself; a row without a cell counts as not ticked.
    bool ticked(int row) {
        auto cell = chooser->tableView()->cellForRowAtIndexPath({0, row});
        return cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    }
    void confirm() {
        auto item = chooser->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        ASSERT_TRUE(driver.tap(item->customView()).ok());
        settle();
    }
    std::shared_ptr<ChosenTags> chosen = std::make_shared<ChosenTags>();
    std::shared_ptr<KQ_SelectTagViewController> chooser;
};

TEST_F(TypesTest, TicksUnticksAndHandsOverTheTickedTypes) {
    answer("hotNewsTypeList", R"({"result":"0","item":[{"model.code":"1","model.name":"路况"},)"
                              R"({"model.code":"2","model.name":"null"},{"model.code":"3","model.name":"公告"}]})");
    open();
    EXPECT_EQ(chooser->getTitle(), "选择标签");
    auto sent = requestsOf("hotNewsTypeList");
    ASSERT_EQ(sent.size(), 1u);
    // Counting the fields shows that the session id is the only thing sent.
    ASSERT_EQ(sent[0].formFields.size(), 1u);
    EXPECT_EQ(sent[0].formFields[0].name, "model.sessionId");
    EXPECT_EQ(rowText(0), "路况");
    EXPECT_EQ(rowText(1), "");  // "null" reads as no name
    // Nothing ticked: an empty list.
    confirm();
    ASSERT_EQ(chosen->lists.size(), 1u);
    EXPECT_TRUE(chosen->lists[0].empty());
    open();
    // Rows are ticked out of order, 2, 0, 1, and row 1 is then tapped again, which leaves the
    // types with codes 3 and 1.
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 2}).ok());
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 0}).ok());
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 1}).ok());
    EXPECT_TRUE(ticked(1));
    // Ticked and unticked again: not in the list.
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 1}).ok());
    EXPECT_FALSE(ticked(1));
    confirm();
    // The empty list from the first chooser is still at index 0, so this chooser's result is at
    // index 1.
    ASSERT_EQ(chosen->lists.size(), 2u);
    std::vector<std::string> codes;
    for (auto& type : chosen->lists[1]) codes.push_back(type.code.value_or("?"));
    // Sorted first, so the check does not depend on the order in which the ticked types are handed
    // over.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "3"}));
    EXPECT_NE(top(), chooser);
}

TEST_F(TypesTest, BadRepliesLeaveTheListEmptyAndBackTellsNobody) {
    // Two of the replies carry a usable item under a result other than "0", so a screen that
    // ignored the result would show a row.
    const std::pair<const char*, FakeHttpReply> cases[] = {
        {"no reply", FakeHttpReply::drop()},
        {"not JSON", FakeHttpReply::text(200, "<html>")},
        {"refused", FakeHttpReply::json(R"({"result":"1","item":[{"model.name":"x"}]})")},
        {"empty result", FakeHttpReply::json(R"({"result":"","item":[{"model.name":"x"}]})")},
        {"no item", FakeHttpReply::json(R"({"result":"0"})")},
        {"item a text", FakeHttpReply::json(R"({"result":"0","item":"x"})")},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        answer("hotNewsTypeList", reply);
        open();
        EXPECT_TRUE(chooser->dataSource().empty());
        // A failed load shows no message; the list just stays empty.
        EXPECT_EQ(hud(), "");
        // Leaves by back in each pass, so the receiver must still have no lists after the loop.
        chooser->didTapNaviBack();
        settle();
    }
    EXPECT_TRUE(chosen->lists.empty());
    // A single object is the whole reply as the one type.
    answer("hotNewsTypeList", R"({"result":"0","model.code":"9","model.name":"活动","item":{"model.code":"1"}})");
    open();
    // The type comes from the top level, code "9", and the object nested under item is not used as
    // a record.
    ASSERT_EQ(chooser->dataSource().size(), 1u);
    EXPECT_EQ(chooser->dataSource()[0].name, "活动");
}

TEST(HotNewsTypeRecord, FieldsAndNullWords) {
    const auto type = HotNewsType::initWithDataDic(
        platform::Value::object({{"model.code", "NULL"}, {"model.name", "Null"}}));
    // The null words are matched by exact spelling: "NULL" becomes an empty text, while "Null"
    // stays as it is.
    EXPECT_EQ(type.code, "");
    EXPECT_EQ(type.name, "Null");
    // A value without fields leaves code and name unset, which differs from the empty text a null
    // word gives.
    const auto none = HotNewsType::initWithDataDic(platform::Value());
    EXPECT_FALSE(none.code);
    EXPECT_FALSE(none.name);
}

}  // namespace
