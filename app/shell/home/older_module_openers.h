#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/shell/screen_openers.h"

class Caller;
namespace ui {
class ViewController;
}

// The module openers of the two older menu pages (the tab frame's main page
// and the right-hand menu page): each makes the page's navigation bar
// visible, hides the bottom bar of the new screen and pushes it, animated,
// except where said. The hall account chosen last lives with the page.
class OlderModuleOpeners {
public:
    static constexpr int kAssistantAction = 0;
    static constexpr const char* kNoReply = "网络不太给力哦~~";

    // `page` is the menu page (held weakly); `caller` receives the city
    // assistant's reply (the page itself). `sheetOpensHall`: a region chosen
    // in the hall's region sheet opens the hall (the main page), else it only
    // closes the sheet (the right-hand page).
    OlderModuleOpeners(std::weak_ptr<ui::ViewController> page, std::weak_ptr<Caller> caller, bool sheetOpensHall);

    void showZK();  // the framework's traffic home page, presented
    void showHxtx() { showZK(); }
    void showZvq();
    void showQnm();
    void showZwt();
    void showTcg();
    void showWdEt();
    void showCX();
    void showQyt();
    void showVsb();
    void showXv();
    void showYun();
    void showHotNews();
    void showCsgj();  // requestData
    // The assistant's reply (action kAssistantAction).
    void assistantReplied(const std::optional<std::string>& data);
    // The hall screen with the account chosen last (the region sheet's answer).
    void openHall();

    const std::optional<std::string>& chatter() const { return chatter_; }

private:
    void push(const ScreenOpeners::Screen& screen, bool barVisible = true, bool hideBottomBar = true);
    void web(const ScreenOpeners::WebModule& module);

    std::weak_ptr<ui::ViewController> page_;
    std::weak_ptr<Caller> caller_;
    std::optional<std::string> chatter_;
    bool sheetOpensHall_ = false;
};
