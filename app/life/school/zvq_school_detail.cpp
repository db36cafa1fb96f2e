/*
 * Shows a school's web page with two buttons below it, one opening the child form for this school
 * and one dialling its number. The address must be set before viewDidLoad, which reads it once;
 * the id, name and number are read on a tap. One loop makes both buttons from a table of title,
 * position and action.
 */
#include "app/life/school/zvq_school_detail.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_dial.h"
#include "app/life/school/p_apply_view_controller.h"
#include "app/life/school/school_replies.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_request.h"
#include "platform/ui/web_view.h"

void ZVQ_SchoolDetail::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("Pommet"));
    auto me = sharedAs<ZVQ_SchoolDetail>();
    std::weak_ptr<ZVQ_SchoolDetail> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float w = screen.width();
    webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, w, screen.height() - 130));
    webView_->setBackgroundColor(ui::Color::white());
    webView_->setScalesPageToFit(true);
    // Only a web page loads; any other address leaves the view empty and white.
    if (auto address = loadableAddress(url_)) webView_->loadRequest(ui::UrlRequest(*address));
    view()->addSubview(webView_);
    // This leaves 30 at each side and 10 between: a width of 320 gives (320 - 70) / 2 = 125, so
    // the buttons start at 30 and 165 and the right one ends at 290.
    const ui::Float buttonWidth = (w - 70) / 2;
    const ui::Float y = webView_->frame().maxY() + 10;
    struct Action {
        const char* title;
        ui::Float x;
        std::function<void()> tap;
    };
    const Action actions[] = {
        {"新增子女", 30, [weak] { if (auto page = weak.lock()) page->addNewChild(); }},
        {"联系电话", buttonWidth + 40, [weak] { if (auto page = weak.lock()) page->callPhone(); }},
    };
    for (const auto& action : actions) {
        auto button = std::make_shared<ui::Button>(ui::Rect(action.x, y, buttonWidth, 40));
        button->setBackgroundColor(kButtonColor);
        button->setTitle(std::string(action.title), ui::ControlState::Normal);
        button->setTitleColor(kButtonColor, ui::ControlState::Highlighted);
        button->layer().setCornerRadius(7);
        // The handler takes its own copy of the action, since the array is gone once viewDidLoad
        // returns.
        button->addTarget(me, [tap = action.tap](ui::Control&) { tap(); }, ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
    }
}

void ZVQ_SchoolDetail::addNewChild() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto form = std::make_shared<P_ApplyViewController>();
    // The form gets its values before the push, so they are in place when its view loads.
    form->setSchool_pkid(school_pkid_);
    form->setFrom(1);
    form->setSchool_name(school_name_);
    navigation->pushViewController(form, true);
}

bool ZVQ_SchoolDetail::callPhone() { return HallDial::dial(tel_); }
