/*
 * Shows a web page whose address comes from a server request, not from the caller. Loading the
 * view first builds the web view, then sends the request; the reply handler loads the address into
 * that same web view. A request that fails leaves the web view without a page.
 */
#include "app/hall/consultation/vm_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_page_address.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"

VmViewController::VmViewController() = default;
VmViewController::~VmViewController() = default;

void VmViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<VmViewController>();
    std::weak_ptr<VmViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    setTitle(HallPageAddress::photoConsultationName());
    view()->setBackgroundColor(ui::Color::red());
    const ui::Rect screen = ui::Screen::main().bounds();
    webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    webView_->scrollView()->setBounces(false);
    view()->addSubview(webView_);
    HallExchange::Options options;
    options.view = view();
    options.showIndicator = false;
    // The handler holds the controller itself, not a weak pointer, so webView_ still exists when
    // the reply comes after the page was left.
    HallExchange::send(HallOperations::kConsultPhoto, {}, kAddressAction, options,
                       [me](const HallOutcome& outcome) { me->addressed(outcome); });
}

void VmViewController::addressed(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    HallPageAddress::load(*webView_, HallPageAddress::fromReply(outcome.reply.data()));
}
