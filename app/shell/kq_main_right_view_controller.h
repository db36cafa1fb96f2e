#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"

namespace ui {
class ImageView;
}
class KQ_BloomMenu;
class OlderModuleOpeners;

// The right-hand menu page: a teal strip over the status bar, a banner and
// one pop-up module menu whose items open the modules. A third page slot of
// the logged-in frame, which the frame's slide view never shows.
class KQ_MainRightViewController : public KQ_BaseViewController, public Caller {
public:
    static constexpr int kMainMenuTag = 100;
    static constexpr int kSecondMenuTag = 200;

    KQ_MainRightViewController();
    ~KQ_MainRightViewController() override;

    void viewDidLoad() override;
    void showMenu();
    void showMenuItem();
    void didSelectedMenu(long long index, KQ_BloomMenu& menu);
    void requestData();
    void finishLoadData(std::optional<std::string> data, int action) override;
    void saveCurrentUser(const std::string& account);

    const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
    OlderModuleOpeners& openers();

private:
    std::shared_ptr<KQ_BloomMenu> makeMenu(const std::string& listName, const ui::Rect& frame, int tag);

    std::shared_ptr<ui::ImageView> bgImageView_;
    std::unique_ptr<OlderModuleOpeners> openers_;
};
