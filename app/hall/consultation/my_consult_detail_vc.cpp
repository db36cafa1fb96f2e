/*
 * Loads one consultation by its guid, builds the page from the first record of the answer and
 * sends the rating chosen in a menu. viewDidLoad starts the request, loaded stores the record and
 * build creates the views, so until then the label, button and scroll view accessors return null.
 * The guid must be set before the view loads, since both requests read it. A successful rating
 * changes the state label and hides the button without loading the record again.
 */
#include "app/hall/consultation/my_consult_detail_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/consultation/consult_states.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/toast.h"

namespace {

// The order matters: a choice goes to the server as its index, so moving an entry changes what the
// sent number means.
const std::vector<std::string> kRatings{"满意", "一般", "不满意"};

std::shared_ptr<ui::View> blackLine(ui::Rect frame) {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(ui::Color::black());
    return line;
}

}  // namespace

MyConsultDetailVC::MyConsultDetailVC() = default;
MyConsultDetailVC::~MyConsultDetailVC() = default;

void MyConsultDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    auto me = sharedAs<MyConsultDetailVC>();
    std::weak_ptr<MyConsultDetailVC> weak = me;
    // The handler holds the screen weakly, so a back button kept with the screen does not keep the
    // screen alive.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(ui::Color::white());
    requestData();
}

void MyConsultDetailVC::requestData() {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<MyConsultDetailVC>();
    // The callback holds the screen strongly, so the screen still exists when the answer comes,
    // even after the user has gone back.
    HallExchange::send(HallOperations::kConsultDetail, HallFields{{"guid", guid_}}, kDetailAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void MyConsultDetailVC::loaded(const HallOutcome& outcome) {
    // titleLabel_ also marks the page as built. requestData can be called again, and a second
    // successful answer would otherwise lay a second set of views over the first.
    if (!outcome.succeeded() || titleLabel_) return;
    const auto records = HallRecords::records(outcome.reply.data());
    // An empty list names no consultation: the screen stays as it is.
    if (records.empty()) return;
    record_ = records.front();
    build(record_);
}

void MyConsultDetailVC::build(const platform::Value& r) {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width();
    // On a screen 667 high A is 603: the scroll view covers 60 to 543 and the button 553 to 593,
    // so the two do not overlap.
    const ui::Float A = screen.height() - 64;
    view()->setFrame(ui::Rect(0, 0, W, A));

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 10, (W - 40) * 2 / 3, 40));
    titleLabel_->setFont(ui::Font::boldSystemFont(16));
    titleLabel_->setText(HallRecords::text(r, "F_TITLE"));
    view()->addSubview(titleLabel_);
    // Title and state share the width W - 40 two to one. With W = 340 the title runs from 20 to
    // 220 and the state from 220 to 320.
    statusLabel_ = std::make_shared<ui::Label>(ui::Rect((W - 40) * 2 / 3 + 20, 10, (W - 40) / 3, 40));
    statusLabel_->setFont(ui::Font::systemFont(16));
    statusLabel_->setTextAlignment(ui::TextAlignment::Right);
    statusLabel_->setTextColor(ui::Color::rgb(230, 230, 230));
    statusLabel_->setText(ConsultStates::text(r));
    view()->addSubview(statusLabel_);
    view()->addSubview(blackLine(ui::Rect(20, 50, W - 40, 1)));

    auto me = sharedAs<MyConsultDetailVC>();
    std::weak_ptr<MyConsultDetailVC> weak = me;
    evaluateButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    evaluateButton_->setFrame(ui::Rect((W - 100) / 2, A - 50, 100, 40));
    evaluateButton_->layer().setCornerRadius(5);
    evaluateButton_->setBackgroundColor(ui::Color::rgb(182, 36, 36));
    evaluateButton_->setTitle(std::string(kRateTitle), ui::ControlState::Normal);
    evaluateButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    // The screen owns this button and the button keeps the handler, so a strong capture would
    // close a cycle and neither would be freed.
    evaluateButton_->addTarget(me, [weak] { if (auto screen = weak.lock()) screen->evaluateAction(); },
                               ui::ControlEvents::TouchUpInside);
    // The button is created even for a consultation that cannot be rated and is just hidden, so
    // rated can hide it the same way later.
    evaluateButton_->setHidden(!ConsultStates::evaluable(r));
    view()->addSubview(evaluateButton_);

    const std::string answer = HallRecords::text(r, "F_ANSWERCONTEXT");
    // The text is measured in the font and width that answerLabel_ uses. Change one without the
    // other and the label, the lines below it and the content size no longer fit the text.
    const ui::Rect measured =
        ui::TextMeasurer::shared().boundingRect(answer, ui::Font::systemFont(15), ui::Size(W - 40, 1000));
    const ui::Float h = measured.height();
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 60, W, A - 120));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setPagingEnabled(false);
    // Everything under the answer hangs on its height h. With h = 200 the lines lie at 210 and
    // 250, time and source stand between them, and the content ends at 260.
    scrollView_->setContentSize(ui::Size(W, h + 60));
    view()->addSubview(scrollView_);
    answerLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 0, measured.width(), h));
    answerLabel_->setFont(ui::Font::systemFont(15));
    answerLabel_->setNumberOfLines(0);
    answerLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    answerLabel_->setText(answer);
    scrollView_->addSubview(answerLabel_);
    scrollView_->addSubview(blackLine(ui::Rect(20, h + 10, W - 40, 1)));
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect(20, h + 10, W / 2 - 20, 40));
    timeLabel_->setFont(ui::Font::systemFont(14));
    timeLabel_->setText("时间：" + ConsultStates::day(r));
    scrollView_->addSubview(timeLabel_);
    sourceLabel_ = std::make_shared<ui::Label>(ui::Rect(W / 2, h + 10, W / 2 - 20, 40));
    sourceLabel_->setFont(ui::Font::systemFont(14));
    sourceLabel_->setTextAlignment(ui::TextAlignment::Right);
    sourceLabel_->setText("来源：" + HallRecords::text(r, "F_ANSWERORG"));
    scrollView_->addSubview(sourceLabel_);
    scrollView_->addSubview(blackLine(ui::Rect(20, h + 50, W - 40, 1)));
}

void MyConsultDetailVC::evaluateAction() {
    // The menu is made at the first tap and shown again at later ones, with this screen as its
    // delegate.
    if (!evaluateMenu_)
        evaluateMenu_ = std::make_shared<MenuViewController>(
            std::static_pointer_cast<MenuViewControllerDelegate>(sharedAs<MyConsultDetailVC>()), kRatings);
    evaluateMenu_->showInView(view());
}

void MyConsultDetailVC::menuViewControllerDidDone(int index) {
    HallExchange::Options options;
    options.view = view();
    HallFields fields{{"guid", guid_}};
    // The index goes out as the menu reports it, together with the guid the page was loaded with.
    fields.set("F_VALUE", static_cast<long long>(index));
    auto me = sharedAs<MyConsultDetailVC>();
    HallExchange::send(HallOperations::kConsultRating, fields, kRatingAction, options,
                       [me](const HallOutcome& outcome) { me->rated(outcome); });
}

void MyConsultDetailVC::rated(const HallOutcome& outcome) {
    // After a failure the button stays visible, so the user can rate again.
    if (!outcome.succeeded()) return;
    ui::Toast::show(kRatedMessage, view());
    // Only the views change here; record_ keeps the state it was loaded with.
    if (statusLabel_) statusLabel_->setText(std::string("已评价"));
    if (evaluateButton_) evaluateButton_->setHidden(true);
}
