/*
 * Fills the opener table with functions that build the news screens, so a caller needs only the
 * table and not the screen classes. A call makes a new screen and returns it without showing it.
 * The feed and the headline detail get their argument before they are returned, and a null result
 * means that the argument was refused.
 */
#include "app/news/news_screens.h"

#include "app/news/head_line_view_controller.h"
#include "app/news/kq_add_new_hot_news_view_controller.h"
#include "app/news/kq_head_lines_details_view_controller.h"
#include "app/news/kq_head_lines_view_controller.h"
#include "app/news/kq_hot_news_unread_comment_view_controller.h"
#include "app/news/kq_hot_news_view_controller.h"
#include "app/news/kq_select_tag_view_controller.h"
#include "app/shell/screen_openers.h"

void installNewsScreens(ScreenOpeners& openers) {
    openers.hotNews = [](int type) -> ScreenOpeners::Screen {
        // The range is checked while the value is still signed: modes 0, 1 and 2 pass, but -1
        // would turn into a huge unsigned mode in the cast below.
        if (type < 0 || type > 2) return nullptr;
        auto feed = std::make_shared<KQ_HotNewsViewController>();
        feed->setType(static_cast<unsigned>(type));
        return feed;
    };
    openers.hotNewsUnreadComments = []() -> ScreenOpeners::Screen {
        return std::make_shared<KQ_HotNewsUnreadCommentViewController>();
    };
    // The home page's card opens the composer without a delegate and
    // without asking it to locate again.
    openers.addHotNews = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_AddNewHotNewsViewController>(); };
    openers.selectTag = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_SelectTagViewController>(); };
    openers.headlines = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_HeadLinesViewController>(); };
    openers.headlineContainer = []() -> ScreenOpeners::Screen { return std::make_shared<HeadLineViewController>(); };
    openers.headlineDetail = [](std::shared_ptr<NewsModel> newsModel) -> ScreenOpeners::Screen {
        // The detail is built only for an existing model, so callers have to handle a null screen.
        if (!newsModel) return nullptr;
        auto detail = std::make_shared<KQ_HeadLinesDetailsViewController>();
        detail->setNewsModel(std::move(newsModel));
        return detail;
    };
}
