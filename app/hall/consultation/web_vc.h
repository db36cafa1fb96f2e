#pragma once

#include <optional>
#include <string>

#include "app/hall/hall_web_page.h"

// A plain hall web page: the smart answer of the consultation home and a
// common question's page. Its address is read once, when the view loads: a
// later change does not reload the page. The back button pops it. Main
// thread only.
class WebVC : public HallWebPage {
public:
    WebVC();
    ~WebVC() override;

    const std::optional<std::string>& urlStr() const { return urlStr_; }
    void setUrlStr(std::optional<std::string> url) { urlStr_ = std::move(url); }
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }

    void viewDidLoad() override;

private:
    std::optional<std::string> urlStr_;
    ui::Float height_ = 0;
};
