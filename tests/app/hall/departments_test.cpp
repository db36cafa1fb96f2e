// The department directory in its three modes, the department page with its
// overlay, tabs, introduction and evaluation page, and the phone directory,
// against the fake hall server.
#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "app/hall/departments/department_detail_vc.h"
#include "app/hall/departments/department_introduction_vc.h"
#include "app/hall/departments/departments_main_vc.h"
#include "app/hall/departments/evaluation_address.h"
#include "app/hall/departments_delegate.h"
#include "app/hall/hall_dial.h"
#include "app/hall/phones/phone_pages.h"
#include "app/hall/phones/phone_vc.h"
#include "platform/bundle/settings.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/font.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_measurer.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// The same constants script a reply and later count or inspect its requests, so the two sides of a
// test can't name different endpoints.
constexpr const char* kList = "zwyw/zwgk_bumenList";
constexpr const char* kDepartmentInfo = "zwyw/zwgk_bumenInfo";
constexpr const char* kPhones = "zwyw/zwgk_phoneList";
// Two rows, whose order matters: item 0 is D001 and item 1 is D002. The tests below rely on both
// the count and these positions.
constexpr const char* kDepartments =
    R"({"data":[{"F_SHORTNAME":"民政局","F_UNITNAME":"D001"},{"F_SHORTNAME":"人社局","F_UNITNAME":"D002"}]})";

// Builds the three-element reply of the department page: departList in the first element, an empty
// object, then chatList in the third. The account goes in as raw JSON, so the caller supplies its
// quotes: "\"007\"" gives a text, "30001" a number and "null" a null. The duties are put between
// quotes without escaping, so they must not hold a quote or a backslash.
std::string infoData(std::string_view account, std::string_view duties = "负责社会救助") {
    return R"([{"departList":{"dep_info":")" + std::string(duties) +
           R"(","dep_phone":"0551-1","win-phone":"0551-2","work_time":"9:00-17:00","dep_address":"北门路8号"}},{},)" +
           R"({"chatList":{"name":"民政客服","account":)" + std::string(account) + "}}]";
}

class Chooser : public DepartmentsDelegate {
public:
    // Returning true takes the choice, and that answer is what lets the screen go back.
    bool didSelectDepartment(const platform::Value& department) override {
        chosen = department["F_UNITNAME"].stringValue();
        return true;
    }
    std::string chosen;
};
// A delegate that keeps the protocol's default.
class Bystander : public DepartmentsDelegate {};

class DepartmentsTest : public HallTest {
protected:
    // Builds the screen without hosting it, so that a test can script replies, clear the request
    // log or push it on a navigation stack first. Mode and flag are separate settings: the tests
    // pair kChooser with "1" and the other two modes with "0".
    std::shared_ptr<DepartmentsMainVC> directory(int from, const char* flag) {
        auto screen = std::make_shared<DepartmentsMainVC>();
        screen->setFrom(from);
        screen->setFlag(flag);
        screen->setTitleName("政务查询");
        return screen;
    }
    // Scripts the reply before hosting, because the page asks for its department as soon as it is
    // shown. Request counts add up until clearRequests(), so tests that call this in a loop clear
    // them before each round.
    std::shared_ptr<DepartmentDetailVC> departmentPage(const std::string& data) {
        hall.answer(kDepartmentInfo, FakeHallServer::flag(1, data));
        auto page = std::make_shared<DepartmentDetailVC>();
        page->setTitleName("民政局");
        page->setOrgid("D001");
        host(page);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a helper that
        // returns the page can't do.
        EXPECT_TRUE(waitForRequests(kDepartmentInfo, 1));
        return page;
    }
    // Looks exactly two levels below the window, at the children of its direct subviews, and
    // compares their image with the named overlay image. An overlay attached at another depth
    // would not be counted.
    size_t overlays() const {
        size_t count = 0;
        for (const auto& view : window->subviews())
            for (const auto& inner : view->subviews())
                if (auto image = std::dynamic_pointer_cast<ui::ImageView>(inner);
                    image && image->image() == ui::Image::named(DepartmentDetailVC::kOverlayImage))
                    ++count;
        return count;
    }
};

// The embedded directory asks for nothing when it is shown, yet keeps the phone button; the
// chooser loads its own list with flag "1" and has no phone button.
TEST_F(DepartmentsTest, TheThreeModesAskAndShowWhatTheirOpenerNeeds) {
    struct Case {
        const char* name;
        int from;
        const char* flag;
        size_t requests;
        bool phoneButton;
    };
    const Case cases[] = {
        {"hall directory", DepartmentsMainVC::kDirectory, "0", 1, true},
        {"embedded", DepartmentsMainVC::kEmbedded, "0", 0, true},
        {"chooser", DepartmentsMainVC::kChooser, "1", 1, false},
    };
    hall.answer(kList, FakeHallServer::flag(1, kDepartments));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the logged requests of the previous case but not the scripted reply, which serves
        // all three cases.
        hall.http.clearRequests();
        auto screen = directory(c.from, c.flag);
        host(screen);
        // The embedded case expects zero requests, so there is no request to wait for; settling
        // gives an unwanted one the time to appear.
        settle();
        EXPECT_EQ(hall.count(kList), c.requests);
        if (c.requests) {
            // The comparison is of whole vectors, so an extra, missing or reordered field fails it
            // too.
            EXPECT_EQ(hall.lastFields(kList), (std::vector<platform::FormField>{
                                                  {"userToken", kToken}, {"pos", kPos}, {"flag", c.flag}}));
            EXPECT_EQ(screen->data().size(), 2u);
        }
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.phoneButton);
    }
}

// The chooser screen goes back when its delegate answers true. With the protocol's default answer
// the same tap leaves it on top.
TEST_F(DepartmentsTest, TheChooserReturnsOnlyThroughADelegateThatTakesTheChoice) {
    hall.answer(kList, FakeHallServer::flag(1, kDepartments));
    auto chooser = std::make_shared<Chooser>();
    auto bystander = std::make_shared<Bystander>();
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes);
        hall.http.clearRequests();
        // A plain page under the chooser, so that going back has somewhere to go and changes the
        // top of the stack.
        auto root = std::make_shared<ui::ViewController>();
        host(root);
        auto screen = directory(DepartmentsMainVC::kChooser, "1");
        // The screen is handed a weak pointer, so both delegates are created outside the loop,
        // where they stay alive through the taps.
        if (takes)
            screen->setDelegate(std::weak_ptr<DepartmentsDelegate>(chooser));
        else
            screen->setDelegate(std::weak_ptr<DepartmentsDelegate>(bystander));
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(waitForRequests(kList, 1));
        ASSERT_TRUE(driver.selectItem(screen->collectionView(), ui::IndexPath(0, 1)).ok());
        advance(1);
        // The expectation is inverted: when the choice is taken, the screen must no longer be on
        // top.
        EXPECT_EQ(navigation->topViewController() == screen, !takes);
    }
    // The tapped item was the second, hence D002. The bystander's round can't alter this, as it
    // records nothing.
    EXPECT_EQ(chooser->chosen, "D002");
}

// Follows one user path: list, department page, back, phone directory. The identifier and title of
// the department page come from F_UNITNAME and F_SHORTNAME of the tapped row.
TEST_F(DepartmentsTest, TheHallDirectoryOpensTheDepartmentPageAndThePhones) {
    hall.answer(kList, FakeHallServer::flag(1, kDepartments));
    hall.answer(kDepartmentInfo, FakeHallServer::flag(1, infoData("\"30001\"")));
    // All three replies are scripted before the first screen appears, because each screen sends
    // its request when it opens.
    hall.answer(kPhones, FakeHallServer::flag(1, "[]"));
    auto screen = directory(DepartmentsMainVC::kDirectory, "0");
    host(screen);
    ASSERT_TRUE(waitForRequests(kList, 1));
    ASSERT_TRUE(driver.selectItem(screen->collectionView(), ui::IndexPath(0, 0)).ok());
    advance(1);
    // The cast gives null when another kind of page is on top, and the next line stops the test
    // before it is used.
    auto page = std::dynamic_pointer_cast<DepartmentDetailVC>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->orgid(), "D001");
    EXPECT_EQ(page->titleName(), "民政局");
    ASSERT_TRUE(waitForRequests(kDepartmentInfo, 1));
    EXPECT_EQ(hall.lastFields(kDepartmentInfo),
              (std::vector<platform::FormField>{{"userToken", kToken}, {"pos", kPos}, {"orgid", "D001"}}));
    navigation->popViewController(false);
    advance(1);
    // The page's overlay stays on the window until it is tapped.
    ASSERT_TRUE(driver.tapByAccessibilityLabel("zwcx_vm").ok());
    ASSERT_TRUE(driver.tapByAccessibilityLabel("常用电话").ok());
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<PhoneVC>(navigation->topViewController()));
}

// Both pages put their overlay on the same window, so the count goes from 1 to 2, and one tap
// takes away a single overlay.
TEST_F(DepartmentsTest, TheOverlayComesAtEveryLoadAndGoesWhenTapped) {
    auto first = departmentPage(infoData("\"30001\""));
    EXPECT_EQ(overlays(), 1u);
    auto second = departmentPage(infoData("\"30001\""));
    EXPECT_EQ(overlays(), 2u);
    ASSERT_TRUE(driver.tapByAccessibilityLabel("zwcx_vm").ok());
    EXPECT_EQ(overlays(), 1u);
}

TEST_F(DepartmentsTest, TabsWorkOnlyAfterTheReply) {
    auto reply = FakeHallServer::flag(1, infoData("\"30001\""));
    // The delay leaves a stretch in which the page is on screen without its data; the tab press
    // below has to fall into it.
    reply.delay = 0.3;
    hall.answer(kDepartmentInfo, reply);
    auto page = std::make_shared<DepartmentDetailVC>();
    host(page);
    // The overlay is already there before the reply and covers the page, so it has to go before
    // the tabs can be tapped.
    ASSERT_TRUE(driver.tapByAccessibilityLabel("zwcx_vm").ok());
    page->titleButtonDidClick(1);  // before the reply: nothing
    EXPECT_FALSE(page->currentVC());
    ASSERT_TRUE(waitForRequests(kDepartmentInfo, 1));
    // The reply creates the tab pages and shows the online consultation first, without any tap.
    ASSERT_TRUE(page->onlineConsultationVCTVC());
    EXPECT_EQ(page->currentVC(), page->onlineConsultationVCTVC());
    ASSERT_TRUE(driver.tap("部门简介").ok());
    EXPECT_EQ(page->currentVC(), page->departmentIntroductionVC());
    ASSERT_TRUE(driver.tap("在线咨询").ok());
    EXPECT_EQ(page->currentVC(), page->onlineConsultationVCTVC());
}

// The height of the scrolled content is a fixed 360 plus the measured height of the duties. Duties
// 17 points high, for instance, would give 377.
TEST_F(DepartmentsTest, TheIntroductionScrollsOverTheBandsAndTheDuties) {
    const std::string longHours(400, 'x');
    // One text of a single character and one that wraps over several lines, so that a fixed height
    // could not satisfy both.
    for (const char* duties : {"短", "负责社会救助、社会福利、社会事务、基层政权和社区建设、行政区划和地名管理等工作，"
                                     "承担本区社会组织登记和监督管理责任。"}) {
        SCOPED_TRACE(duties);
        hall.http.clearRequests();
        auto page = departmentPage(infoData("\"1\"", duties));
        auto intro = std::dynamic_pointer_cast<DepartmentIntroductionVC>(page->departmentIntroductionVC());
        ASSERT_TRUE(intro);
        // The introduction tab is not opened in this test, so asking for the view is what makes it
        // load and fill its scroll view.
        intro->view();
        // Measured here with the font and width that the expectation assumes, and a practically
        // unlimited height, so the test doesn't depend on fixed font metrics.
        const ui::Float h1 = ui::TextMeasurer::shared()
                                 .boundingRect(duties, ui::Font::systemFont(14), ui::Size(300, 1e7))
                                 .height();
        EXPECT_EQ(intro->scrollView()->contentSize(), ui::Size(320, 360 + h1));
        EXPECT_EQ(intro->padding(), 5);
        std::vector<std::string> texts;
        for (const auto& view : intro->scrollView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
        // The labels are collected in subview order: the duties come last, directly after the
        // address.
        EXPECT_EQ(texts.back(), duties);
        EXPECT_EQ(texts.at(texts.size() - 2), "部门联系地址：北门路8号");
    }
}

TEST_F(DepartmentsTest, TheEvaluationAddressReadsTheAccountAsANumber) {
    platform::Settings::shared().setOverride("secondWebServerBase", "http://127.0.0.1:8085");
    UserInfo user = UserUtils::userInfo();
    // The account holds "&" and "=" on purpose. Unescaped they would add a parameter x to the
    // address; the expected form is 10001%26x%3D1.
    user.useraccount = "10001&x=1";
    UserUtils::setUserInfo(user);
    std::vector<ScreenOpeners::WebModule> opened;
    // Captures what would be opened and returns a plain page in its place, so no web page is
    // loaded.
    ScreenOpeners::shared().webModule = [&](const ScreenOpeners::WebModule& module) {
        opened.push_back(module);
        return std::make_shared<ui::ViewController>();
    };
    struct Case {
        const char* name;
        std::string account;
        const char* number;
    };
    // The account counts as a number whatever its JSON type: "007" loses its zeros and becomes 7,
    // while a text without leading digits, a value too large to hold and null each become 0.
    const Case cases[] = {
        {"leading zeros", "\"007\"", "7"},
        {"not starting with digits", "\"x1\"", "0"},
        {"a number", "30001", "30001"},
        {"too large", "\"99999999999999999999999\"", "0"},
        {"missing", "null", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the check for exactly one opened page concerns this
        // case's tap.
        opened.clear();
        hall.http.clearRequests();
        auto page = departmentPage(infoData(c.account));
        ASSERT_TRUE(page->button());
        ASSERT_TRUE(driver.tapByAccessibilityLabel("zwcx_vm").ok());
        ASSERT_TRUE(driver.tap("评价").ok());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].url, std::string("http://127.0.0.1:8085/web/gov/evaluate.html?depUserAccount=") +
                                     c.number + "&fGuid=&fName=&userAccount=10001%26x%3D1&regionId=380702");
        EXPECT_EQ(opened[0].title, "评价");
        // The container's bridge answers the page: it is one of its servers'.
        EXPECT_TRUE(std::make_shared<WebModlesVC>()->isBridgePage(opened[0].url));
    }
}

TEST_F(DepartmentsTest, AShortOrMistypedDepartmentReplyGivesEmptyPages) {
    struct Case {
        const char* name;
        const char* data;
        // True when the real introduction page is expected. False still means a page, but one of
        // another type.
        bool introduction;
    };
    // What decides is whether the first element has a departList that is an object. A lone element
    // is enough, while the last case fails despite its complete chatList.
    const Case cases[] = {
        {"one element", R"([{"departList":{"dep_info":"x"}}])", true},
        {"elements of another type", R"(["a",1,"b"])", false},
        {"data an object", R"({"departList":{}})", false},
        {"departList a text", R"([{"departList":"x"},{},{"chatList":{"account":"1"}}])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hall.http.clearRequests();
        auto page = departmentPage(c.data);
        // A page has to exist even for unusable data, because the tab tapped below shows it.
        ASSERT_TRUE(page->departmentIntroductionVC());
        EXPECT_EQ(std::dynamic_pointer_cast<DepartmentIntroductionVC>(page->departmentIntroductionVC()) != nullptr,
                  c.introduction);
        ASSERT_TRUE(page->button());
        ASSERT_TRUE(driver.tapByAccessibilityLabel("zwcx_vm").ok());
        ASSERT_TRUE(driver.tap("部门简介").ok());
        EXPECT_EQ(page->currentVC(), page->departmentIntroductionVC());
    }
}

// A refusal shows the server's own message as the one toast and creates neither tab pages nor the
// evaluation button.
TEST_F(DepartmentsTest, AFailedDepartmentReplyLeavesThePageWithoutTabs) {
    hall.answer(kDepartmentInfo, FakeHallServer::refused("部门不存在"));
    auto page = std::make_shared<DepartmentDetailVC>();
    host(page);
    ASSERT_TRUE(waitForRequests(kDepartmentInfo, 1));
    EXPECT_EQ(toasts(), std::vector<std::string>{"部门不存在"});
    EXPECT_FALSE(page->currentVC());
    EXPECT_FALSE(page->button());
}

// --- Dialling ---

TEST(HallDial, OnlyDialPadCharactersAreDialled) {
    struct Case {
        const char* text;
        // What dialable() keeps of the text.
        const char* dialable;
        // The result of departmentNumber() followed by dialable().
        const char* department;
    };
    // departmentNumber() drops hyphens and cuts at eleven: 0551-620010012345 becomes 05516200100.
    // The cut counts units smaller than whole characters: after six emoji the 1 would be the
    // seventh character, yet it is lost.
    const Case cases[] = {
        {"0551-6200101", "0551-6200101", "05516200101"},
        {"0551-620010012345", "0551-620010012345", "05516200100"},
        {"13800000001", "13800000001", "13800000001"},
        {"+86 551 *1#", "+86551*1#", "+86551*1#"},
        {"电话：12", "12", "12"},
        {"😀😀😀😀😀😀1", "1", ""},
        {"&x=1;", "1", "1"},
        {"无", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HallDial::dialable(c.text), c.dialable);
        // The order matters. Filtering first would turn the emoji text into "1", while cutting
        // first leaves nothing to dial.
        EXPECT_EQ(HallDial::dialable(HallDial::departmentNumber(c.text)), c.department);
    }
    // The text before the first "、" is taken, or the whole text when there is no separator.
    EXPECT_EQ(HallDial::firstListed("1、2、3"), "1");
    EXPECT_EQ(HallDial::firstListed("123"), "123");
}

TEST_F(DepartmentsTest, DepartmentPhonesDialTheDepartmentElseTheWindow) {
    // Both phone pages use one endpoint, so the reply is chosen by the type field: "1" for the
    // hotlines, otherwise the departments.
    hall.answer(kPhones, [](const FakeHttpRequest& request) {
        if (request.formField("type") == "1")
            return FakeHallServer::flag(1, R"([{"NAME":"便民热线","count":"2","telllist":[
                {"NAME":"市长热线","TEL":"0551-12345"},{"NAME":"社保","TEL":"12333"},{"NAME":"多余","TEL":"1"}]},
                {"NAME":"计数多于条目","count":"5","telllist":[{"NAME":"a","TEL":"1"}]},
                {"NAME":"计数非数字","count":"两","telllist":[{"NAME":"a","TEL":"1"}]}])");
        // One row for each way to a number: the department's own, shortened; the window's when
        // dep_phone is empty; the window's when it is absent; and none at all.
        return FakeHallServer::flag(1, R"([
            {"dep_shortname":"民政局","dep_phone":"0551-620010012345","win-phone":"0551-2"},
            {"dep_shortname":"人社局","dep_phone":"","win-phone":"0551-6200102"},
            {"dep_shortname":"公安局","win-phone":"13800000001"},
            {"dep_shortname":"无电话","dep_phone":""}])");
    });
    auto phones = std::make_shared<PhoneVC>();
    host(phones);
    ASSERT_TRUE(waitForRequests(kPhones, 1));
    EXPECT_EQ(hall.lastField(kPhones, "type"), "1");
    // The department page sends its request at the first visit to its tab, which brings the count
    // to 2.
    ASSERT_TRUE(driver.tap("部门电话").ok());
    ASSERT_TRUE(waitForRequests(kPhones, 2));
    EXPECT_EQ(hall.lastFields(kPhones),
              (std::vector<platform::FormField>{{"userToken", kToken}, {"type", "0"}, {"pos", kPos}}));
    auto department = phones->department();
    // Four calls but three opened addresses: the row without a number opens nothing.
    for (int i = 0; i < 4; ++i) department->tel(i);
    EXPECT_EQ(ui::Application::shared().openedURLs(),
              (std::vector<std::string>{"telprompt:05516200100", "telprompt:05516200102", "telprompt:13800000001"}));
    // Back and forth: neither page loads again.
    ASSERT_TRUE(driver.tap("热线电话").ok());
    ASSERT_TRUE(driver.tap("部门电话").ok());
    settle();
    EXPECT_EQ(hall.count(kPhones), 2u);

    ASSERT_TRUE(driver.tap("热线电话").ok());
    struct Case {
        int group;
        int rows;
    };
    // A group shows the smaller of its count and its entries: 2 of 3 gives 2, 5 of 1 gives 1, and
    // a count that isn't a number gives 0.
    for (const auto& c : {Case{0, 2}, Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.group);
        ASSERT_TRUE(driver.selectRow(phones->hotline()->tableView(), ui::IndexPath(0, c.group)).ok());
        advance(1);
        auto group = std::dynamic_pointer_cast<HotlineDetailCell>(navigation->topViewController());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->tableView()->numberOfRowsInSection(0), c.rows);
        // Back to the list, so that the next selection starts from the page that holds it.
        navigation->popViewController(false);
        advance(1);
    }
    ASSERT_TRUE(driver.selectRow(phones->hotline()->tableView(), ui::IndexPath(0, 0)).ok());
    advance(1);
    // Forgets the addresses opened by the department rows, so the last check sees this tap alone.
    ui::Application::shared().reset();
    auto group = std::dynamic_pointer_cast<HotlineDetailCell>(navigation->topViewController());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->getTitle(), "便民热线");
    // The table has to be laid out before it can hand out a cell for the row.
    driver.runLayout();
    auto row = group->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->detailTextLabel()->text(), "Tel:0551-12345");
    // The button is found by its type among the row's subviews.
    std::shared_ptr<ui::Button> button;
    for (const auto& view : row->contentView()->subviews())
        if (auto found = std::dynamic_pointer_cast<ui::Button>(view)) button = found;
    ASSERT_TRUE(button);
    ASSERT_TRUE(driver.tap(button).ok());
    // Unlike a department's number, a hotline keeps its hyphen.
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"telprompt:0551-12345"});
}

// The refused list appears as a single toast, and the hotline page stays without rows.
TEST_F(DepartmentsTest, APhoneListFailureLeavesThePageEmpty) {
    hall.answer(kPhones, FakeHallServer::refused("稍后再试"));
    auto phones = std::make_shared<PhoneVC>();
    host(phones);
    ASSERT_TRUE(waitForRequests(kPhones, 1));
    EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试"});
    EXPECT_TRUE(phones->hotline()->data().empty());
}

}  // namespace
