/*
 * Turns a tap on an older menu page into a new screen. Most openers make their screen through
 * ScreenOpeners and hand it to push, which tolerates a null screen and a page that has gone, so
 * they need no checks of their own. Two paths take more than one step: the hall first settles
 * which account to use, held in chatter_ between visits, and the assistant sends a request whose
 * reply must come back through assistantReplied before a chat opens.
 */
#include "app/shell/home/older_module_openers.h"

#include "app/common/caller.h"
#include "app/common/screen_categories.h"
#include "app/hall/hall_server.h"
#include "app/shell/home/chat_filter_list.h"
#include "app/shell/home/city_modules.h"
#include "app/shell/home/hall_accounts.h"
#include "app/shell/home/home_replies.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

OlderModuleOpeners::OlderModuleOpeners(std::weak_ptr<ui::ViewController> page, std::weak_ptr<Caller> caller,
                                       bool sheetOpensHall)
    : page_(std::move(page)), caller_(std::move(caller)), sheetOpensHall_(sheetOpensHall) {}

// Does nothing without a screen, a living page or a navigation controller. A false flag leaves
// that bar's state as it is instead of reversing it. The bottom-bar setting must precede the push,
// which is when it takes effect.
void OlderModuleOpeners::push(const ScreenOpeners::Screen& screen, bool barVisible, bool hideBottomBar) {
    auto page = page_.lock();
    if (!screen || !page) return;
    auto navigation = page->navigationController();
    if (!navigation) return;
    if (barVisible) navigation->setNavigationBarHidden(false, false);
    if (hideBottomBar) screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

void OlderModuleOpeners::web(const ScreenOpeners::WebModule& module) {
    push(ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module));
}

// Presented over the page, so this works even when the page has no navigation controller.
void OlderModuleOpeners::showZK() {
    auto page = page_.lock();
    auto home = ScreenOpeners::make(ScreenOpeners::shared().trafficHome, "ZKOldhomePageViewController");
    if (page && home) page->presentViewController(home, true);
}

void OlderModuleOpeners::showZvq() {
    auto school = ScreenOpeners::make(ScreenOpeners::shared().school, "PommetVC");
    if (school) school->setTitle("Pommet");
    push(school);
}

void OlderModuleOpeners::showQnm() { web(CityModules::quenmarWithToken()); }
void OlderModuleOpeners::showTcg() { web(CityModules::tongcg()); }
void OlderModuleOpeners::showWdEt() { web(CityModules::myEday()); }
void OlderModuleOpeners::showCX() { web(CityModules::inquiryOnWebServer()); }
void OlderModuleOpeners::showQyt() { web(CityModules::qyt()); }
void OlderModuleOpeners::showVsb() { web(CityModules::forum()); }

void OlderModuleOpeners::showXv() {
    push(ScreenOpeners::make(ScreenOpeners::shared().photoConsultation, "VmViewController"));
}

void OlderModuleOpeners::showYun() {
    push(ScreenOpeners::make(ScreenOpeners::shared().walletHome, "ZodOze_mainVC", std::string("云支付"), 1));
}

void OlderModuleOpeners::showHotNews() {
    push(ScreenOpeners::make(ScreenOpeners::shared().hotNews, "KQ_HotNewsViewController", 2), false, false);
}

void OlderModuleOpeners::showZwt() {
    auto page = page_.lock();
    if (!page) return;
    // Done here as well as in push, because the region sheet path returns without pushing
    // anything.
    if (auto navigation = page->navigationController()) navigation->setNavigationBarHidden(false, false);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("type", "type");
    const std::string pos = defaults.stringForKey("pos").value_or("");
    if (pos.empty()) {
        std::vector<std::string> regions;
        for (auto& row : HallAccounts::rows()) regions.push_back(row.name);
        auto sheet = ui::ActionSheet::create("请选择区域", {}, std::string("取消"), std::nullopt, regions);
        sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
        // A choice opens the hall with the account held (none chosen yet: the city's).
        sheet->setClickHandler([this, weak = page_](ui::ActionSheet& s, int index) {
            if (!sheetOpensHall_ || !weak.lock() || index == s.cancelButtonIndex()) return;
            openHall();
        });
        sheet->showInView(page->view());
        return;
    }
    // A stored region with no matching account leaves chatter_ as it was, and openHall then uses
    // the earlier account or falls back to the city's.
    if (auto account = HallAccounts::accountFor(platform::Value(pos).integerValue())) chatter_ = *account;
    openHall();
}

// The city's account is stored in chatter_, not just passed on, so the next opening finds it
// there. If there is none either, the screen gets an empty account.
void OlderModuleOpeners::openHall() {
    if (!chatter_)
        if (auto city = HallAccounts::city()) chatter_ = city->account;
    push(ScreenOpeners::make(ScreenOpeners::shared().hallScreen, "KQ_ZWTMainViewController", chatter_.value_or(""), false));
}

// Only sends the request. The reply reaches the caller later, marked with kAssistantAction.
void OlderModuleOpeners::showCsgj() {
    const std::string pos = platform::UserDefaults::standard().stringForKey("pos").value_or("");
    HallServer::send("wssb/wssb_dep_user", HallBody().add("pos", pos).add("depId", "").add("mark", 2).text(),
                     caller_.lock(), kAssistantAction);
}

// Missing data shows the network hint, while data without an account ends silently. The account is
// saved to the filter list even if no chat screen could be made.
void OlderModuleOpeners::assistantReplied(const std::optional<std::string>& data) {
    auto page = page_.lock();
    if (!page) return;
    if (!data) {
        HUDCategory::showHint(*page, kNoReply);
        return;
    }
    auto account = HomeReplies::assistantAccount(data);
    if (!account) return;
    ScreenOpeners::ChatOpening opening;
    opening.chatter = *account;
    opening.isHideenInfo = opening.isFromCSGJ = opening.isPingjia = true;
    opening.title = "城市小管家";
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    ChatFilterList::save(*account);
    if (chat) chat->setTitle("城市小管家");
    push(chat);
}
