#pragma once

#include <optional>
#include <string>

#include "app/hall/hall_web_page.h"

struct HallOutcome;

// The article page of one news item, titled with its list's page name. It
// also holds the like ("zwyw/zwyw_pointLike") and the page's own back step,
// which no control of the screen offers. Main thread only.
class ZhengWuDetailVC : public HallWebPage {
public:
    static constexpr int kLikeAction = 0;
    static constexpr const char* kLikedMessage = "成功送出一个赞~~";

    ZhengWuDetailVC();
    ~ZhengWuDetailVC() override;

    // The full article address; none when the item had no "url".
    const std::optional<std::string>& urlStr() const { return urlStr_; }
    void setUrlStr(std::optional<std::string> url) { urlStr_ = std::move(url); }
    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    const std::string& strTitle() const { return strTitle_; }
    void setStrTitle(std::string title) { strTitle_ = std::move(title); }

    void viewDidLoad() override;
    // Likes the article.
    void dianzan();
    // A step back in the page, or the screen popped when the page has none.
    void leftBarButtonItemPressed();

private:
    void liked(const HallOutcome& outcome);

    std::optional<std::string> urlStr_;
    std::string guid_, strTitle_;
};
