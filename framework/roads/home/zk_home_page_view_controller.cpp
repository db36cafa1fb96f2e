/*
 * Lays out a static page from proportions worked out once in viewDidLoad: margins and gaps are
 * scaled, and the space left over is split into three columns and three rows. The metrics and the
 * title and icon lists are members that the create methods read, so they must be set first. Each
 * later appearance places the picture again and, inside a navigation controller, restyles the bar;
 * the buttons keep the frames they got at load.
 */
#include "framework/roads/home/zk_home_page_view_controller.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

namespace {
ui::ImagePtr bundleImage(const std::string& name) {
    return ZKSharedLocalObject::getImageFromBundleName("ZKVimbo", 0, name, 2);
}
}  // namespace

void ZKHomePageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    const float sw = ZKSharedLocalObject::getScaleForViewWidth();
    sh_ = ZKSharedLocalObject::getScaleForViewHeight();
    const ui::Rect bounds = view()->bounds();
    const float width = static_cast<float>(bounds.width());
    const float height = static_cast<float>(bounds.height());
    leftWidth_ = 16 * sw;
    topHeight_ = 10 * sh_;
    centerVWidth_ = 10 * sw;
    centerHeight_ = 20 * sh_;
    topImageHeight_ = width * 187 / 360;
    // At width 360 and scale 1 this is (360 - 32 - 20) / 3, about 102.67, so three buttons, two
    // gaps and two margins fill the row.
    btnWidth_ = (width - 2 * leftWidth_ - 2 * centerVWidth_) / 3;
    // With height 640, width 360 and scale 1, 640 - 64 - 187 - 30 - 40 leaves 319, about 106.33 a
    // row. The three top gaps and two centre gaps are the ones createFounctionBtn adds on the way
    // to the third row.
    btnHeight_ = (height - 64 - topImageHeight_ - 3 * topHeight_ - 2 * centerHeight_) / 3;
    array_btnTitles_ = {"上下班", "关注道路", "停车", "自行车", "违章查询", "微公交", "航班", "长途汽车", "火车"};
    array_btnIcons_ = {"ZKHomePage_firstBtnIcon", "ZKHomePage_secondBtnIcon", "ZKHomePage_threeBtnIcon",
                       "ZKHomePage_fourBtnIcon",  "ZKHomePage_fiveBtnIcon",   "ZKHomePage_sixBtnIcon",
                       "ZKHomePage_sevenBtnIcon", "ZKHomePage_eightBtnIcon",  "ZKHomePage_nineBtnIcon"};
    // Read before anything is created, since the picture and the button rows are both offset by
    // it. Without a navigation controller it stays 0.
    if (auto navigation = navigationController())
        naviBarHeight_ = static_cast<float>(navigation->navigationBar()->frame().height());
    createTopImageView();
    createFounctionBtn();
}

void ZKHomePageViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and is shared with its other pages, so the look
    // is set at each appearance and not once at load.
    if (auto navigation = navigationController()) {
        const auto& bar = navigation->navigationBar();
        ui::TextAttributes title;
        title.foregroundColor = ui::Color::white();
        title.font = ui::Font::systemFont(20);
        bar->setTitleTextAttributes(title);
        setTitle("Lumetra");
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
        bar->setTintColor(zk::colourFromHex("ffffff"));
        bar->setBarTintColor(zk::colourFromHex("48cabc"));
    }
    updateTopImageViewFrame();
}

void ZKHomePageViewController::createTopImageView() {
    if (!topImageView_) {
        topImageView_ = std::make_shared<ui::ImageView>(ui::Rect::zero());
        topImageView_->setImage(bundleImage("ZKHomePage_topImage"));
        view()->addSubview(topImageView_);
    }
    updateTopImageViewFrame();
}

void ZKHomePageViewController::updateTopImageViewFrame() {
    if (topImageView_) topImageView_->setFrame(ui::Rect(0, naviBarHeight_, view()->bounds().width(), topImageHeight_));
}

void ZKHomePageViewController::createFounctionBtn() {
    // Both lists are read with the same index, so lists of different lengths would run past the
    // end of the shorter one; the page then gets no buttons.
    if (array_btnTitles_.empty() || array_btnTitles_.size() != array_btnIcons_.size()) return;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c <= 2; ++c) {
            // Rows count from 1 and columns from 0: r = 2, c = 1 gives 3 * 1 + 1 = 4, the fifth
            // title and icon.
            const std::size_t n = static_cast<std::size_t>(3 * (r - 1) + c);
            if (n >= array_btnTitles_.size()) return;
            const float x = leftWidth_ + c * btnWidth_ + c * centerVWidth_;
            const float y = naviBarHeight_ + topImageHeight_ + r * topHeight_ + (r - 1) * btnHeight_ +
                            (r - 1) * centerHeight_;
            auto button = customBtnModel(ui::Rect(x, y, btnWidth_, btnHeight_), array_btnIcons_[n], array_btnTitles_[n]);
            view()->addSubview(button);
            buttons_.push_back(button);
        }
    }
}

std::shared_ptr<ui::Button> ZKHomePageViewController::customBtnModel(const ui::Rect& frame, const std::string& icon,
                                                                     const std::string& title) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setBackgroundColor(ui::Color::clear());
    const ui::ImagePtr image = bundleImage(icon);
    // A picture that cannot be found counts as zero-sized, so the button still appears with its
    // title.
    const ui::Size size = image ? image->size() : ui::Size();
    // Both sides use the height scale, which keeps the picture's proportions.
    const double w = size.width * sh_, h = size.height * sh_;
    auto picture = std::make_shared<ui::ImageView>(ui::Rect((frame.width() - w) / 2, 0, w, h));
    picture->setImage(image);
    button->addSubview(picture);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, frame.height() - 16 * sh_, frame.width(), 16 * sh_));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(zk::colourFromHex("595959"));
    label->setFont(ui::Font::systemFont(16 * sh_));
    label->setText(title);
    button->addSubview(label);
    // The visible title is a separate label and not the button's own, so the button has to be
    // given its spoken name here.
    button->setAccessibilityLabel(title);
    return button;
}
