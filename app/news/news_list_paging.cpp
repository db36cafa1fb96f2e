/*
 * Adds the visible feedback to next(): when no page follows, no load will end the footer's
 * refreshing, so it ends here.
 */
#include "app/news/news_list_paging.h"

#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"

std::optional<int> NewsListPaging::nextForPullUp(ui::RefreshControl* footer) const {
    const auto page = next();
    if (!page) {
        ui::ProgressHUD::showError("无数据");
        if (footer) footer->endRefreshing();
    }
    return page;
}
