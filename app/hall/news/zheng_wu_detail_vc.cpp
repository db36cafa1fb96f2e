/*
 * Shows one news article in a web view and sends a like for it. The title and address are read
 * once in viewDidLoad, so both must be set before the view loads, while the guid is read when
 * dianzan sends it. The reply to a like comes back through liked, which shows a toast on success
 * and stays silent on failure.
 */
#include "app/hall/news/zheng_wu_detail_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast.h"

ZhengWuDetailVC::ZhengWuDetailVC() = default;
ZhengWuDetailVC::~ZhengWuDetailVC() = default;

void ZhengWuDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setTitle(strTitle_);
    auto me = sharedAs<ZhengWuDetailVC>();
    // The back handler holds the screen weakly, so it does not keep the screen alive.
    std::weak_ptr<ZhengWuDetailVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    ui::Rect frame = view()->frame();
    frame.size.height -= 64;
    buildWebView(frame, urlStr_);
}

void ZhengWuDetailVC::dianzan() {
    HallExchange::Options options;
    options.view = view();
    options.showIndicator = false;
    auto me = sharedAs<ZhengWuDetailVC>();
    HallExchange::send(HallOperations::kNewsLike, HallFields{{"F_GUID", guid_}}, kLikeAction, options,
                       [me](const HallOutcome& outcome) { me->liked(outcome); });
}

void ZhengWuDetailVC::liked(const HallOutcome& outcome) {
    // The like answers nothing beyond its flag.
    if (outcome.succeeded()) ui::Toast::show(kLikedMessage, view());
}

void ZhengWuDetailVC::leftBarButtonItemPressed() {
    if (webView() && webView()->canGoBack()) {
        webView()->goBack();
        return;
    }
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
