#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"

// The base of nearly every screen of the application: white page, content
// below the bars, light status bar, the teal application-wide navigation bar
// (re-applied at every appearance), a white bold 18-point title label, the
// standard back action, and analytics page views named after a fixed table
// of screen classes.
//
// Subclasses override the virtual operations; the lifecycle calls them
// through the object, so overrides take effect. The misspelt names
// (customNavgationBar, clickHideKeyborad) are the operations' own: other
// screens call them by these names. Main thread only.
class KQ_BaseViewController : public ui::ViewController {
public:
    // The navigation-bar colour, RGB(71,202,187).
    static constexpr ui::Color kNavigationBarColor = ui::Color::rgb(71, 202, 187);
    // The title label's frame (0, 0, kTitleWidth, kTitleHeight).
    static constexpr ui::Float kTitleWidth = 50;
    static constexpr ui::Float kTitleHeight = 20;
    static constexpr ui::Float kTitleFontSize = 18;
    // The image shown by setMosaicTitle.
    static constexpr const char* kMosaicTitleImage = "chat_boss_navigation";

    KQ_BaseViewController();
    ~KQ_BaseViewController() override;

    // Set by whoever creates the screen, before showing it: back() dismisses
    // instead of popping.
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }

    // The name reported to analytics; recomputed at every appearance, none
    // for classes outside the table.
    const std::optional<std::string>& pageName() const { return pageName_; }

    // --- Lifecycle (call the base first when overriding) ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- Title ---
    // Installs a centred white bold 18-point label of (0, 0, 50, 20) showing
    // the text as the navigation item's title view. The platform title of the
    // screen (title()) is left unset: read the shown text with getTitle().
    void setTitle(std::optional<std::string> title) override;
    // The text of the title label (the one setTitle installs, or any label a
    // subclass installs as title view); none when the title view is not a
    // label (after setMosaicTitle, or never set).
    virtual std::optional<std::string> getTitle() const;
    // An image view of (0, 0, 50, 20) showing "chat_boss_navigation" as the
    // title view.
    virtual void setMosaicTitle();

    // --- Look and actions ---
    // Styles the application-wide navigation-bar appearance: background image
    // (default metrics) and shadow image both a 1 × 1 opaque image of
    // kNavigationBarColor. Called at every viewWillAppear.
    virtual void customNavgationBar();
    // Ends editing in the screen's view.
    virtual void clickHideKeyborad();
    // Dismisses the shared progress indicator, ends editing, then dismisses
    // the screen (animated) when isPresent, else pops it (animated).
    virtual void back();

    // --- Helpers ---
    // The table's name for the screen's exact class (subclasses of a listed
    // class are not listed); none otherwise.
    virtual std::optional<std::string> getPageName(const ui::ViewController& screen) const;
    // The key window (or, when its level is not normal, the first normal-level
    // window); the view controller of its first subview when there is one,
    // else its root view controller.
    virtual std::shared_ptr<ui::ViewController> getCurrentVC() const;
    // "CFBundleShortVersionString" of the main bundle (empty when absent).
    virtual std::string getAppVersion() const;
    // A 1 × 1 image filled with the colour.
    virtual ui::ImagePtr createImageWithColor(const ui::Color& color) const;

    // The page-name table, in lookup order: (exact class name, page name).
    static const std::vector<std::pair<std::string_view, std::string_view>>& pageNameTable();
    // The table's name for a class name; none when not listed.
    static std::optional<std::string> pageNameForClassName(std::string_view className);

private:
    bool isPresent_ = false;
    std::optional<std::string> pageName_;
};
