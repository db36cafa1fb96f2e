/*
 * Declares a page controller that is also a Caller, so the result of a load comes in through
 * finishLoadData as optional text with an action number. Other code can read the views through
 * const getters but cannot replace the pointers. The controller owns its openers object and holds
 * its delegate weakly, so it keeps the first alive but not the second.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class KQ_BloomMenu;
class OlderModuleOpeners;

class KQ_MainViewControllerDelegate {
public:
    virtual ~KQ_MainViewControllerDelegate() = default;
    virtual void switchConversation() = 0;
};

// The older main page ("首页") of the tab-bar frame: a header with the
// region button and today's weather, and below it the pop-up module menu.
// Only the tab-bar frame creates it; the logged-in frame with its home page
// stands in its place.
class KQ_MainViewController : public KQ_BaseViewController, public Caller {
public:
    static constexpr int kMainMenuTag = 100;
    static constexpr int kSecondMenuTag = 200;
    static constexpr const char* kBucketSetting = "storageBucketBase";

    KQ_MainViewController();
    // Declared here and defined elsewhere because openers_ is a unique_ptr to a type that is
    // incomplete in this header; an inline destructor would not compile.
    ~KQ_MainViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The delegate can be gone at any later moment, so lock delegate_ and test the result before
    // each use.
    void setDelegate(std::weak_ptr<KQ_MainViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void positionAction();
    void showMenu();
    void showMenuItem();
    void didSelectedMenu(long long index, KQ_BloomMenu& menu);
    void showZXC();
    void doLoad();
    // An absent value and an empty string are different results here, so test data before reading
    // it.
    void finishLoadData(std::optional<std::string> data, int action) override;

    const std::shared_ptr<ui::Button>& positionButton() const { return positionButton_; }
    const std::shared_ptr<ui::Label>& tmpLabel() const { return tmpLabel_; }
    const std::shared_ptr<ui::Label>& tmpMinLabel() const { return tmpMinLabel_; }
    const std::shared_ptr<ui::Label>& tmpMaxLabel() const { return tmpMaxLabel_; }
    const std::shared_ptr<ui::Label>& weatherLabel() const { return weatherLabel_; }
    const std::shared_ptr<ui::ImageView>& tmpImgView() const { return tmpImgView_; }
    OlderModuleOpeners& openers();

private:
    void initView();
    void requestWeather();
    void showWeather(const std::string& body);
    std::shared_ptr<KQ_BloomMenu> makeMenu(const std::string& listName, const ui::Rect& frame, int tag);

    std::weak_ptr<KQ_MainViewControllerDelegate> delegate_;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Button> positionButton_;
    std::shared_ptr<ui::Label> tmpLabel_, tmpMinLabel_, tmpMaxLabel_, weatherLabel_;
    std::shared_ptr<ui::ImageView> tmpImgView_;
    std::unique_ptr<OlderModuleOpeners> openers_;
};
