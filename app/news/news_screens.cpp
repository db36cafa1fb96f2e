#include "app/news/news_screens.h"

#include "app/news/kq_hot_news_unread_comment_view_controller.h"
#include "app/news/kq_hot_news_view_controller.h"
#include "app/shell/screen_openers.h"

void installNewsScreens(ScreenOpeners& openers) {
    openers.hotNews = [](int type) -> ScreenOpeners::Screen {
        if (type < 0 || type > 2) return nullptr;
        auto feed = std::make_shared<KQ_HotNewsViewController>();
        feed->setType(static_cast<unsigned>(type));
        return feed;
    };
    openers.hotNewsUnreadComments = []() -> ScreenOpeners::Screen {
        return std::make_shared<KQ_HotNewsUnreadCommentViewController>();
    };
}
