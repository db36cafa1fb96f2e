/*
 * Asks the wallet server for a pay code, draws it, and replaces it on a timer. Loading,
 * reappearing, tapping refresh, picking a source and the end of the countdown lead to requestCode,
 * which numbers the request and records the source in YPIndex_. codeReply accepts just the reply
 * with the latest number, draws its code and starts the next countdown, which closes the loop.
 * Replies and timer steps are not cancelled: requestSequence_ and countdownChain_ move on, and
 * whatever carries an older number is ignored when it arrives.
 */
#include "app/wallet/pay/zod_oze_qr_code_vc.h"

#include <cstdio>

#include "app/common/code128_generator.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/qr_code_generator.h"
#include "app/common/web_modles_vc.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/bundle/settings.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

// Serves both as the picker row and as the source line under the code, so the two read alike.
constexpr const char* kNewCardText = "新卡支付";

}  // namespace

// One code request: its reply goes to the screen with its number, so a
// reply overtaken by a later request is dropped.
class ZodOze_QRCodeVC::CodeRequest : public Caller {
public:
    CodeRequest(std::weak_ptr<ZodOze_QRCodeVC> screen, std::uint64_t sequence)
        : screen_(std::move(screen)), sequence_(sequence) {}
    void finishLoadData(std::optional<std::string> data, int /*action*/) override {
        // The screen may be gone by the time the reply comes; the lock then fails and the reply is
        // dropped.
        if (auto screen = screen_.lock()) screen->codeReply(sequence_, data);
    }

private:
    // Weak, so that a pending request does not keep a closed screen alive.
    std::weak_ptr<ZodOze_QRCodeVC> screen_;
    std::uint64_t sequence_;
};

std::string ZodOze_QRCodeVC::cardCode(int position) {
    char text[16];
    // One-digit positions get a leading zero: 3 gives "03", 12 gives "12". The buffer holds the
    // longest int with room to spare.
    std::snprintf(text, sizeof text, position < 10 ? "0%d" : "%2d", position);
    return text;
}

std::string ZodOze_QRCodeVC::balanceText() {
    const auto balance = YPUserInfo::sharedYPUser()->spendableBalance();
    // A missing balance is written as zero, so the text keeps its form.
    return "余额支付(" + WalletMoney::fixedText(balance.value_or(0)) + ")";
}

void ZodOze_QRCodeVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    canLoadCode_ = true;
    // A copy taken once: the picker's rows and the index it reports both refer to this list, so it
    // must not change while the picker is open. The first card, if there is one, is the default
    // source.
    cards_ = YPUserInfo::sharedYPUser()->cardListArr();
    if (!cards_.empty()) selectModel_ = cards_.front();

    setTitle("付款");
    auto me = sharedAs<ZodOze_QRCodeVC>();
    std::weak_ptr<ZodOze_QRCodeVC> weak = me;
    // The handlers on this screen capture it weakly. A strong capture inside a button that the
    // screen itself owns would form a cycle and keep both alive.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->helpClick();
    }, ui::Image::named("YP_intro"));
    view()->setBackgroundColor(WalletStyle::kBackground);

    const auto screen = ui::Screen::main().bounds().size;
    const ui::Float contentHeight = screen.height - 64;
    auto shade = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width, contentHeight));
    shade->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    view()->addSubview(shade);

    // P is the panel's width and F a third of it; the rows below are placed from these two. On a
    // 375-wide screen P is 315 and F is 105: bar code from y 30 to 135, digits to 165, then a QR
    // square of side 235 down to 400.
    const ui::Float P = screen.width - 60;
    const ui::Float F = P / 3;
    auto panel = std::make_shared<ui::View>(ui::Rect(30, 40, P, contentHeight - 80));
    panel->setBackgroundColor(ui::Color::white());
    panel->layer().setCornerRadius(10);
    panel->setClipsToBounds(true);
    shade->addSubview(panel);

    YPBarCode_ = std::make_shared<ui::ImageView>(ui::Rect(0, 30, P, F));
    panel->addSubview(YPBarCode_);
    YPCodeLabel_ = WalletStyle::label(ui::Rect(0, F + 30, P, 30), "", 16, WalletStyle::kMainText);
    YPCodeLabel_->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(YPCodeLabel_);
    YPQRCode_ = std::make_shared<ui::ImageView>(ui::Rect(40, F + 60, P - 80, P - 80));
    panel->addSubview(YPQRCode_);

    // The refresh line: icon and text centred at (P / 2, P + F - 15), under
    // a 50 x 50 button 15 up and left of the line's corner.
    const ui::Rect line(P / 2 - (13 + 130) / 2.0, P + F - 15 - 10, 13 + 130, 20);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(line.x(), line.y() + 3.5, 13, 13));
    icon->setImage(ui::Image::named("YPshuaxin"));
    panel->addSubview(icon);
    auto refreshText = WalletStyle::label(ui::Rect(line.x() + 13, line.y(), 130, 20), "每分钟自动刷新", 14,
                                          WalletStyle::kMainText);
    refreshText->setTextAlignment(ui::TextAlignment::Center);
    refreshText->setUserInteractionEnabled(false);
    panel->addSubview(refreshText);
    // Added after the icon and text so that it lies above them and gets the tap; its clear
    // background lets them show through. It covers the icon and the first 22 points of the text's
    // frame, not the whole line.
    refreshButton_ = std::make_shared<ui::Button>(ui::Rect(line.x() - 15, line.y() - 15, 50, 50));
    refreshButton_->setBackgroundColor(ui::Color::clear());
    refreshButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->refreshClick();
    }, ui::ControlEvents::TouchUpInside);
    panel->addSubview(refreshButton_);

    auto notice = WalletStyle::label(ui::Rect(P / 2 - 90, P + F + 10 - 10, 180, 20), "银行卡支付金额需大于1元", 14,
                                     WalletStyle::kSecondaryText);
    notice->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(notice);

    // The bar is 60 high but starts 55 above the panel's bottom, so its last 5 points are clipped
    // by the panel.
    auto sourceBar = std::make_shared<ui::View>(ui::Rect(0, panel->frame().height() - 55, P, 60));
    sourceBar->setBackgroundColor(WalletStyle::kBackground);
    panel->addSubview(sourceBar);
    // YPIndex_ is still empty here, so sourceText falls through to the default card, or to the
    // balance without one. That is the same source the request at the end of this method asks for.
    YPSelectedLabel_ = WalletStyle::label(ui::Rect(0, 0, P - 60, 60), sourceText(), 14, WalletStyle::kMainText);
    YPSelectedLabel_->setTextAlignment(ui::TextAlignment::Center);
    sourceBar->addSubview(YPSelectedLabel_);
    changeButton_ = std::make_shared<ui::Button>(ui::Rect(P - 60, 0, 60, 60));
    changeButton_->setTitle("更改", ui::ControlState::Normal);
    changeButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    changeButton_->setTitleColor(ui::Color::rgb(71, 202, 189), ui::ControlState::Normal);
    changeButton_->setTitleColor(ui::Color::rgb(16, 179, 158), ui::ControlState::Highlighted);
    changeButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->changeClick();
    }, ui::ControlEvents::TouchUpInside);
    sourceBar->addSubview(changeButton_);

    // Comes last because the reply writes to the views built above. cardCode(1) matches
    // selectModel_, the first card.
    requestCode(cards_.empty() ? kBalanceCode : cardCode(1));
}

void ZodOze_QRCodeVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // On the first appearance hidden_ is still false, so the request made by viewDidLoad is not
    // sent a second time.
    if (!hidden_) return;
    // Shown again: the code shown before may have been used or expired.
    hidden_ = false;
    canLoadCode_ = true;
    requestCode(YPIndex_);
}

void ZodOze_QRCodeVC::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    hidden_ = true;
    // A reply may still arrive while the screen is covered. It is drawn, but step sees this flag
    // and starts no countdown.
    canLoadCode_ = false;
    stopCountdown();
}

void ZodOze_QRCodeVC::requestCode(const std::string& source) {
    WalletStyle::showActivity(view());
    // source may be a reference to YPIndex_ itself, as on a refresh; the assignment then changes
    // nothing and source stays valid below.
    YPIndex_ = source;
    auto members = platform::Value::object({{"userToken", WalletRequest::userToken()}, {"cardNum", source}});
    // The balance and a new card have no bound card to describe. For a bound card selectModel_
    // must already hold the card that source names, so callers set it first.
    if (source != kBalanceCode && source != kNewCardCode && selectModel_) {
        members.set("cardNo", selectModel_->cardNo.value_or(""));
        members.set("cardName", selectModel_->bankname().value_or(""));
    }
    // Raising the number here outdates any request still pending. If requests 4 and 5 are both
    // out, the reply to 4 is dropped even when it comes last.
    const auto sequence = ++requestSequence_;
    WalletRequest::send(WalletRequest::address(kCodePath), members,
                        std::make_shared<CodeRequest>(sharedAs<ZodOze_QRCodeVC>(), sequence), kCodeAction);
}

void ZodOze_QRCodeVC::codeReply(std::uint64_t sequence, const std::optional<std::string>& data) {
    // Checked before the activity view is hidden, so an outdated reply does not hide it while the
    // latest request is still pending.
    if (sequence != requestSequence_) return;
    WalletStyle::hideActivity(view());
    const auto reply = WalletReply::read(data);
    const auto code = reply.answer["payCode"];
    if (!reply.succeeded() || !code.isString()) {
        // The old code stays; the resident refreshes by hand.
        stopCountdown();
        return;
    }
    showCode(code.stringValue());
    restartCountdown();
}

void ZodOze_QRCodeVC::showCode(const std::string& code) {
    payCode_ = code;
    YPBarCode_->setImage(Code128Generator::barImageForString(code, YPBarCode_->frame().size));
    YPQRCode_->setImage(QRCodeGenerator::qrImageForString(code, YPQRCode_->frame().width()));
    YPCodeLabel_->setText(code);
    // The source line changes together with the code, so it keeps naming the source of the code on
    // display until a new one arrives.
    YPSelectedLabel_->setText(sourceText());
}

std::string ZodOze_QRCodeVC::sourceText() const {
    if (YPIndex_ == kNewCardCode) return kNewCardText;
    // Without a selected card the balance text stands in, which also covers the time before the
    // first request.
    if (YPIndex_ == kBalanceCode || !selectModel_) return balanceText();
    return selectModel_->realName();
}

void ZodOze_QRCodeVC::restartCountdown() {
    refreshTime_ = kRefreshSeconds;
    // Takes a new chain number, so steps left over from an earlier countdown stop by themselves.
    // The first step runs at once: refreshTime_ goes from 60 to 59 here, and the 60th step, after
    // 59 waits, asks for the next code.
    step(++countdownChain_);
}

void ZodOze_QRCodeVC::stopCountdown() {
    // The posted step cannot be withdrawn here; with the number raised it finds itself outdated
    // and returns.
    ++countdownChain_;
    countdownRunning_ = false;
}

void ZodOze_QRCodeVC::step(std::uint64_t chain) {
    countdownRunning_ = false;
    // Must come before the decrement, or an outdated step would shorten the current countdown.
    if (chain != countdownChain_ || !canLoadCode_) return;
    if (--refreshTime_ != 0) {
        countdownRunning_ = true;
        std::weak_ptr<ZodOze_QRCodeVC> weak = sharedAs<ZodOze_QRCodeVC>();
        platform::RunLoop::main().postAfter(1, [weak, chain] {
            if (auto screen = weak.lock()) screen->step(chain);
        });
        return;
    }
    // Nothing is posted any more: the chain ends here, and a successful reply starts the next one.
    requestCode(YPIndex_);
}

void ZodOze_QRCodeVC::refreshClick() { requestCode(YPIndex_); }

void ZodOze_QRCodeVC::changeClick() {
    std::vector<std::string> rows;
    // The row order is a contract with DEZPickerViewDidSelectIndex: the cards first, then the
    // balance, then a new card. Change both together.
    for (const auto& card : cards_) rows.push_back(card.realName());
    rows.push_back(balanceText());
    rows.push_back(kNewCardText);
    picker_ = DEZPickerView::initWithStringArr(std::move(rows), kPickerTitle);
    picker_->setDelegate(std::weak_ptr<DEZPickerViewDelegate>(sharedAs<ZodOze_QRCodeVC>()));
    picker_->show();
}

void ZodOze_QRCodeVC::DEZPickerViewDidSelectIndex(int index) {
    const auto cards = static_cast<int>(cards_.size());
    if (index < 0 || index > cards + 1) return;
    std::string source;
    // With two cards, rows 0 and 1 give "01" and "02", row 2 the balance "00" and row 3 the new
    // card "99". Without cards, rows 0 and 1 are the balance and the new card.
    if (index >= cards) {
        selectModel_.reset();
        source = index == cards ? kBalanceCode : kNewCardCode;
    } else {
        // Set before requestCode, which reads the card's number and name from it.
        selectModel_ = cards_[static_cast<std::size_t>(index)];
        source = cardCode(index + 1);
    }
    requestCode(source);
}

void ZodOze_QRCodeVC::helpClick() {
    auto navigation = navigationController();
    if (!navigation) return;
    ScreenOpeners::WebModule module;
    module.url = platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + kHelpPath;
    module.title = "使用说明";
    auto page = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module);
    // No page was made, so there is nothing to push and the tap has no effect.
    if (!page) return;
    // Has to be set before the push, since the push is what reads it.
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}
