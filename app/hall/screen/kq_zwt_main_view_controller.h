#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/common/caller.h"

namespace ui {
class ImageView;
class ProgressHUD;
}  // namespace ui
class MainViewItem;

// "政务厅": the government-affairs hall of the chosen region. The chat screen
// with the hall's settings (HallChatOptions) for a one-to-one chat with the
// region's hall service account, under the hall picture and a head of four
// entries (news, the department directory, online affairs, affair tracking
// after the applicant-data check); the region's name as the right bar
// button, an evaluation button over the list's top right corner, and an
// instruction overlay on the key window at every new hall screen until it is
// tapped. The account and the conversation stay those of the creation when
// another region is chosen; later checks and evaluation pages carry the new
// code. Main thread only.
class KQ_ZWTMainViewController : public KQ_ChatViewController, public Caller {
public:
    static constexpr const char* kTitle = "政务厅";
    static constexpr int kConsultCheckAction = 1;
    static constexpr int kTrackingCheckAction = 2;
    static constexpr ui::Float kHeadHeight = 90;
    // The picture starts this far above the view (under the bar).
    static constexpr ui::Float kPictureTop = -44;
    // An input bar taller than this moves the list to the view's top.
    static constexpr ui::Float kRaisedBarHeight = 130;

    // initWithChatter:isGroup: (the hall entry passes NO).
    static std::shared_ptr<KQ_ZWTMainViewController> initWithChatter(const std::string& chatter, bool isGroup);
    KQ_ZWTMainViewController(std::string chatter, bool isGroup);
    ~KQ_ZWTMainViewController() override;

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    void setImgView(std::shared_ptr<ui::ImageView> view) { imgView_ = std::move(view); }
    const std::shared_ptr<ui::View>& headView() const { return headView_; }
    const std::vector<std::shared_ptr<MainViewItem>>& items() const { return items_; }
    // The instruction overlay (on the key window until tapped).
    const std::shared_ptr<ui::View>& overlay() const { return overlay_; }
    const std::shared_ptr<ui::Button>& evaluationButton() const { return evaluationButton_; }
    // The hall picture's height: the screen width × the picture's aspect.
    ui::Float pictureHeight() const { return pictureHeight_; }

    // --- actions ---
    void but1clk(int tag);
    void choseArea();
    void pingJia();
    void removeWv();
    // The answer of a region sheet: rows 0 to 13 store their code and name;
    // every answer rebuilds the region button.
    void actionSheetClickedButtonAtIndex(int buttonIndex);
    // The reply of the applicant-data check.
    void finishLoadData(std::optional<std::string> data, int action) override;
    // The address of the evaluation page for the stored region.
    std::string evaluationAddress() const;

    // --- lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupBarButtonItem() override;
    void didChangeFrameToHeight(ui::Float toHeight) override;
    std::optional<std::string> getPageName(const ui::ViewController& screen) const override;

private:
    std::shared_ptr<KQ_ZWTMainViewController> hall() const;
    void initHeadView();
    void initWv();
    void styleNavigationBar();
    void sendCheck(int action);
    void checked(int action, bool exists);

    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::View> headView_;
    std::vector<std::shared_ptr<MainViewItem>> items_;
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<ui::Button> evaluationButton_;
    std::shared_ptr<ui::ProgressHUD> indicator_;
    ui::Float pictureHeight_ = 0;
};
