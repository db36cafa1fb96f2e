/*
 * Hosts four pages under one tab bar and keeps the shown page and the right bar button in step.
 * viewDidLoad creates and adopts the pages and shows the form; later taps on the tabs or on tab
 * 0's button go through HallPages::transition, with currentVC_ as the page to leave. type1_ and
 * type2_ remember the choice in tab 0 and the mode of tab 1, so each tab comes back with the
 * button it was left with.
 */
#include "app/hall/consultation/consult_main_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/consultation/message_consulting_vc.h"
#include "app/hall/consultation/my_consult_vc.h"
#include "app/hall/consultation/questions_vc.h"
#include "app/hall/consultation/web_vc.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_page_address.h"
#include "app/hall/hall_pages.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"

ConsultMainVC::ConsultMainVC() = default;
ConsultMainVC::~ConsultMainVC() = default;

void ConsultMainVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    auto me = sharedAs<ConsultMainVC>();
    std::weak_ptr<ConsultMainVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    const ui::Rect screen = ui::Screen::main().bounds();
    tabBar_ = SegmentedView::initWithFrame(ui::Rect(0, 0, screen.width(), SegmentedView::kHeight),
                                           {"留言咨询", "我的咨询", "常见问题"});
    tabBar_->setDelegate(std::static_pointer_cast<SegmentedViewDelegate>(me));
    view()->addSubview(tabBar_);
    pageArea_ = std::make_shared<ui::View>(ui::Rect(0, kPageTop, screen.width(), screen.height() - kPageTop));
    view()->addSubview(pageArea_);
    type1_ = 0;
    type2_ = 0;
    setRightButton(kSmartAnswerTitle, &ConsultMainVC::rightBarButtonItemPressed2);

    const ui::Float top = pageArea_->frame().minY();
    // The height is set before the page is adopted or shown because MessageConsultingVC reads it
    // once, while building its view; a later change would not move its controls.
    messageConsultingVC_ = std::make_shared<MessageConsultingVC>();
    messageConsultingVC_->setHeight(top);
    HallPages::adopt(*this, messageConsultingVC_);
    webVC_ = std::make_shared<WebVC>();
    webVC_->setUrlStr(HallPageAddress::placeholder());
    webVC_->setHeight(top);
    HallPages::adopt(*this, webVC_);
    myConsultVC_ = std::make_shared<MyConsultVC>();
    myConsultVC_->setHeight(top);
    HallPages::adopt(*this, myConsultVC_);
    questionsVC_ = std::make_shared<QuestionsVC>();
    questionsVC_->setHeight(top);
    HallPages::adopt(*this, questionsVC_);
    HallPages::show(pageArea_, messageConsultingVC_);
    // Must name the page on show, since the next transition starts from it.
    currentVC_ = messageConsultingVC_;
    requestData();
}

void ConsultMainVC::didReceiveMemoryWarning() {
    KQ_BaseViewController::didReceiveMemoryWarning();
    // The pages stay child screens: the tab switches need them there.
}

void ConsultMainVC::requestData() {
    HallExchange::Options options;
    options.view = view();
    // The strong capture keeps the screen alive as long as the exchange holds the handler, so a
    // reply can still be handled after the user has left.
    auto me = sharedAs<ConsultMainVC>();
    HallExchange::send(HallOperations::kConsultPhoto, {}, kAddressAction, options,
                       [me](const HallOutcome& outcome) { me->addressed(outcome); });
}

void ConsultMainVC::addressed(const HallOutcome& outcome) {
    // A failed request leaves the placeholder address in place. webVC_ is null until viewDidLoad
    // has created it.
    if (!outcome.succeeded() || !webVC_) return;
    // Read by the page when its view loads; a loaded page keeps what it shows.
    if (auto address = HallPageAddress::fromReply(outcome.reply.data())) webVC_->setUrlStr(*address);
}

void ConsultMainVC::setRightButton(const char* title, void (ConsultMainVC::*action)()) {
    // Weak, unlike in requestData: the screen holds its bar button, so a strong capture in the
    // button's handler would keep the screen alive through itself. The member pointer lets one
    // button slot serve both tab 0 and tab 1.
    std::weak_ptr<ConsultMainVC> weak = sharedAs<ConsultMainVC>();
    UINavigationItemEx::setRightButtonOn(*this, sharedAs<ConsultMainVC>(), [weak, action] {
        if (auto screen = weak.lock()) ((*screen).*action)();
    }, std::string(title));
}

void ConsultMainVC::titleButtonDidClick(int index) {
    // The tab bar gets its delegate before the pages exist, so a click that arrives too early is
    // dropped.
    if (!messageConsultingVC_ || !webVC_ || !myConsultVC_ || !questionsVC_) return;
    switch (index) {
        case 0:
            // The title names the page the button leads to, not the one shown: with type1_ == 1
            // the smart answer comes back and the button offers the form.
            setRightButton(type1_ == 1 ? kFormTitle : kSmartAnswerTitle, &ConsultMainVC::rightBarButtonItemPressed2);
            if (type1_ == 1)
                HallPages::transition(*this, pageArea_, currentVC_, webVC_);
            else
                HallPages::transition(*this, pageArea_, currentVC_, messageConsultingVC_);
            break;
        case 1:
            // Leaving tab 1 does not end editing, so type2_ decides whether the button returns as
            // done or edit.
            setRightButton(type2_ == 1 ? kDoneTitle : kEditTitle, &ConsultMainVC::rightBarButtonItemPressed);
            HallPages::transition(*this, pageArea_, currentVC_, myConsultVC_);
            break;
        case 2:
            // The common questions have no action of their own; without this the previous tab's
            // button would stay and act on a hidden page.
            navigationItem()->setRightBarButtonItem(nullptr);
            HallPages::transition(*this, pageArea_, currentVC_, questionsVC_);
            break;
        default:
            break;
    }
}

void ConsultMainVC::rightBarButtonItemPressed2() {
    if (type1_ == 0) {
        setRightButton(kFormTitle, &ConsultMainVC::rightBarButtonItemPressed2);
        HallPages::transition(*this, pageArea_, currentVC_, webVC_);
        type1_ = 1;
    } else {
        setRightButton(kSmartAnswerTitle, &ConsultMainVC::rightBarButtonItemPressed2);
        HallPages::transition(*this, pageArea_, currentVC_, messageConsultingVC_);
        type1_ = 0;
    }
}

void ConsultMainVC::rightBarButtonItemPressed() {
    // type2_ does not ask the page for its mode, it just flips with each press. editTabelView
    // therefore has to run exactly once per flip; a call from elsewhere would leave the title and
    // type2_ the wrong way round.
    myConsultVC_->editTabelView();
    if (type2_ == 0) {
        setRightButton(kDoneTitle, &ConsultMainVC::rightBarButtonItemPressed);
        type2_ = 1;
    } else {
        setRightButton(kEditTitle, &ConsultMainVC::rightBarButtonItemPressed);
        type2_ = 0;
    }
}
