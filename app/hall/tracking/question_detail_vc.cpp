/*
 * Fetches one text and lays it out in a scroll view below a fixed heading. viewDidLoad sends the
 * request only when from_ is 1, and loaded passes the reply's text to initBaseView. The labels and
 * the scroll view are created there, so they are null until a successful reply has come or a
 * caller runs initBaseView itself.
 */
#include "app/hall/tracking/question_detail_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/tracking/handling_record.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_measurer.h"

namespace {
constexpr ui::Float kBarsHeight = 64;
}

QuestionDetailVC::QuestionDetailVC() = default;
QuestionDetailVC::~QuestionDetailVC() = default;

void QuestionDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<QuestionDetailVC>();
    std::weak_ptr<QuestionDetailVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    // from_ and sxid_ must be set before the view loads; with the default from_ of 0 nothing is
    // requested.
    if (from_ == 1) requestData();
}

void QuestionDetailVC::requestData() {
    HallExchange::Options options;
    options.view = view();
    // The callback owns the screen, so a late reply still finds it alive.
    auto me = sharedAs<QuestionDetailVC>();
    HallExchange::send(HallOperations::kReturnReason, HallFields{{"sxid", sxid_}}, kReasonAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void QuestionDetailVC::loaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    initBaseView(kHeading, returnReasonFromReply(outcome.reply.data()));
}

void QuestionDetailVC::initBaseView(const std::string& heading, const std::string& content) {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width();
    const ui::Float H = screen.height();
    view()->setBackgroundColor(ui::Color::white());
    view()->setFrame(ui::Rect(0, 0, W, H - kBarsHeight));

    headingLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 10, W - 40, 40));
    headingLabel_->setText(heading);
    view()->addSubview(headingLabel_);

    const ui::Font bodyFont = ui::Font::systemFont(15);
    // Measured with the font and width limit the body is drawn with; otherwise the lines could
    // break differently from the measured height.
    const ui::Rect body = ui::TextMeasurer::shared().boundingRect(content, bodyFont, ui::Size(W - 40, 1000));
    // Starts where the heading ends, at 10 + 40, and stops 20 above the visible bottom: 434 high
    // at H 568.
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 50, W, H - kBarsHeight - 50 - 20));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setPagingEnabled(false);
    scrollView_->setContentSize(ui::Size(W, body.height()));
    bodyLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 0, body.width(), body.height()));
    bodyLabel_->setFont(bodyFont);
    // 0 lifts the line limit, so the text can wrap over as many lines as were measured.
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    bodyLabel_->setText(content);
    scrollView_->addSubview(bodyLabel_);
    view()->addSubview(scrollView_);
}
