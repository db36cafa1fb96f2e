/*
 * Builds a half-screen panel of radio rows above a dimming layer and slides it in and out of the
 * owner's parent view. viewDidLoad lays out the views once; showInView attaches and raises them,
 * hide lowers and detaches them. A tap on a row goes to selectAction, which moves curIndex_ and
 * swaps two dot images. Confirming reports curIndex_ to the delegate and then hides, while closing
 * only hides. Titles, dots and row buttons share one index, which each button carries as its tag.
 */
#include "app/hall/menu_view_controller.h"

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

// Both layers are created here without a frame, so their accessors give a view even before
// viewDidLoad sizes them.
MenuViewController::MenuViewController(std::weak_ptr<MenuViewControllerDelegate> delegate,
                                       std::vector<std::string> dotTitles)
    : delegate_(std::move(delegate)), dotTitles_(std::move(dotTitles)) {
    modalView_ = std::make_shared<ui::View>();
    modalView_->setBackgroundColor(ui::Color::black().withAlpha(0.6));
    menuView_ = std::make_shared<ui::View>();
    menuView_->setBackgroundColor(ui::Color::white());
    dots_.reserve(dotTitles_.size());
}

MenuViewController::~MenuViewController() = default;

void MenuViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float w = screen.width();
    const ui::Float h = screen.height();
    auto root = view();
    root->setFrame(ui::Rect(0, 0, w, h));
    root->setOpaque(false);
    root->setBackgroundColor(ui::Color::clear());
    root->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);

    modalView_->setFrame(root->bounds());
    modalView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    root->addSubview(modalView_);

    // The panel's height: on a screen 800 points high it is 400, and the positions below are
    // counted from the panel's own top.
    const ui::Float P = h / 2;
    menuView_->setFrame(ui::Rect(0, h / 2, w, P));
    menuView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleTopMargin);
    root->addSubview(menuView_);

    // The actions hold the menu weakly because the menu owns the buttons; a strong capture would
    // make a cycle and neither would be freed.
    std::weak_ptr<MenuViewController> weak = sharedAs<MenuViewController>();
    auto closeImage = std::make_shared<ui::ImageView>(ui::Rect(w - 40, 10, 30, 30));
    closeImage->setImage(ui::Image::named(kCloseImage));
    menuView_->addSubview(closeImage);
    // The tap area is larger than the cross: it spans 64 by 44 points in the corner, around the
    // 30-point image. It is added after the image and so lies on top of it.
    closeButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    closeButton_->setFrame(ui::Rect(w - 64, 0, 64, 44));
    closeButton_->addAction([weak] { if (auto menu = weak.lock()) menu->cancelAction(); },
                            ui::ControlEvents::TouchUpInside);
    menuView_->addSubview(closeButton_);

    commitButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    commitButton_->setFrame(ui::Rect((w - 100) / 2, P - 60, 100, 40));
    commitButton_->setBackgroundColor(ui::Color::white());
    commitButton_->layer().setCornerRadius(5);
    commitButton_->layer().setBorderWidth(1);
    commitButton_->layer().setBorderColor(kTeal);
    commitButton_->setTitleColor(kTeal, ui::ControlState::Normal);
    commitButton_->setTitle(std::string(kCommitTitle), ui::ControlState::Normal);
    commitButton_->addAction([weak] { if (auto menu = weak.lock()) menu->commitAction(); },
                             ui::ControlEvents::TouchUpInside);
    menuView_->addSubview(commitButton_);

    // Without titles there are no rows to lay out, and the division by n below must not be reached
    // with zero.
    if (dotTitles_.empty()) return;
    const int n = static_cast<int>(dotTitles_.size());
    // The 110 points left out are 30 above the rows and 80 below for the confirm button. With a
    // panel of 400 and three titles each row is about 96.7 high, the rows end at 320 and the
    // button starts at 340.
    const ui::Float N = (P - 30 - 80) / n;
    for (int i = 0; i < n; ++i) {
        const ui::Float y = 30 + N * i;
        auto dot = std::make_shared<ui::ImageView>(ui::Rect(20, y + (N - 20) / 2, 20, 20));
        // Row 0 is drawn as selected to agree with curIndex_, which is still 0 here: selectAction
        // changes nothing while there are no dots.
        dot->setImage(ui::Image::named(i == 0 ? kRadioSelectedImage : kRadioImage));
        menuView_->addSubview(dot);
        dots_.push_back(dot);
        auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The clear button covers the full row and is added after the dot, so a tap on the dot
        // reaches the button.
        row->setFrame(ui::Rect(20, y, w - 40, N));
        row->setBackgroundColor(ui::Color::clear());
        row->setTag(i);
        // The title at (50, y) of the panel, inside its row, so a tap on the
        // text is the row's.
        auto label = std::make_shared<ui::Label>(ui::Rect(30, 0, w - 40, N));
        label->setText(dotTitles_[static_cast<size_t>(i)]);
        label->setUserInteractionEnabled(false);
        row->addSubview(label);
        // Weak because the button stores this action; a strong capture would make the button keep
        // itself alive.
        std::weak_ptr<ui::Button> weakRow = row;
        row->addAction(
            [weak, weakRow] {
                auto menu = weak.lock();
                auto button = weakRow.lock();
                if (menu && button) menu->selectAction(*button);
            },
            ui::ControlEvents::TouchUpInside);
        menuView_->addSubview(row);
        rowButtons_.push_back(row);
    }
}

// The menu becomes a sibling above the given view, not its child. A view that is null or has no
// parent leaves everything as it was.
void MenuViewController::showInView(const std::shared_ptr<ui::View>& parentView) {
    if (!parentView) return;
    auto parent = parentView->superview();
    if (!parent) return;
    auto root = view();
    modalView_->setAlpha(0);
    parent->addSubview(root);
    shrunkView_ = parentView;
    root->setFrame(parent->bounds());
    // Starts the panel one panel height lower, 400 points on an 800-point screen, so the animation
    // back to identity slides it up.
    menuView_->setTransform(ui::AffineTransform::makeTranslation(0, menuView_->frame().height()));
    std::weak_ptr<MenuViewController> weak = sharedAs<MenuViewController>();
    ui::View::animate(
        kAnimationDuration,
        [this] {
            modalView_->setAlpha(1);
            menuView_->setTransform(ui::AffineTransform::identity());
        },
        [weak](bool) {
            if (auto menu = weak.lock()) menu->visible_ = true;
        });
}

// The view is detached only in the completion; removing it earlier would cut off the slide. The
// owner's view, if it still exists, ends with the identity transform whatever it had before.
void MenuViewController::hide() {
    std::weak_ptr<MenuViewController> weak = sharedAs<MenuViewController>();
    ui::View::animate(
        kAnimationDuration,
        [this] {
            if (auto shrunk = shrunkView_.lock()) shrunk->setTransform(ui::AffineTransform::identity());
            modalView_->setAlpha(0);
            menuView_->setTransform(ui::AffineTransform::makeTranslation(0, menuView_->bounds().height()));
        },
        [weak](bool) {
            auto menu = weak.lock();
            if (!menu) return;
            menu->view()->removeFromSuperview();
            menu->visible_ = false;
        });
}

void MenuViewController::selectAction(const ui::Button& sender) {
    const int index = sender.tag();
    // A tag without a matching dot is ignored, which also keeps the array access below in range.
    if (index < 0 || index >= static_cast<int>(dots_.size())) return;
    // The old dot is cleared before the new one is set. Tapping the selected row again therefore
    // clears and sets the same dot and leaves it selected.
    if (curIndex_ >= 0 && curIndex_ < static_cast<int>(dots_.size()))
        dots_[static_cast<size_t>(curIndex_)]->setImage(ui::Image::named(kRadioImage));
    dots_[static_cast<size_t>(index)]->setImage(ui::Image::named(kRadioSelectedImage));
    curIndex_ = index;
}

void MenuViewController::commitAction() {
    // The delegate is called before the hide animation starts, and is held by `listener` for the
    // length of the call. If it is gone, the menu just closes.
    if (auto listener = delegate()) listener->menuViewControllerDidDone(curIndex_);
    hide();
}

void MenuViewController::cancelAction() { hide(); }
