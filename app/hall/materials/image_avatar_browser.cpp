/*
 * Shows one picture over the key window and keeps all that belongs to it in a single static
 * Viewer, where a non-null backdrop means open. showImage fills that state, hides the tapped image
 * view and animates a second image view out of its place. hideImage plays the way back and clears
 * the state when the animation ends; closeAtOnce clears it without animation, for a confirmed
 * deletion, a new showImage or reset. On either way out the right button is restored first, since
 * that step reads the state about to be cleared.
 */
#include "app/hall/materials/image_avatar_browser.h"

#include <utility>

#include "platform/log/log.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

// The strip at the top that the backdrop leaves free, so the navigation bar with the delete button
// stays visible and can be tapped.
constexpr ui::Float kBarsHeight = 64;

// The one open viewer.
struct Viewer {
    // The screen, the delegate and the tapped view are held weakly: the static state must not keep
    // them alive, and each use copes with their being gone.
    std::weak_ptr<ui::ViewController> superVC;
    std::weak_ptr<ImageAvatarBrowserDelegate> delegate;
    int action = 0;
    std::weak_ptr<ui::ImageView> origin;
    std::shared_ptr<ui::View> backdrop;
    std::shared_ptr<ui::View> band;
    // The calling screen's right button before the viewer replaced it.
    std::shared_ptr<ui::BarButtonItem> previousRightItem;
    std::shared_ptr<ui::BarButtonItem> deleteItem;
};

Viewer& viewer() {
    static Viewer state;
    return state;
}

// The origin's rectangle in the backdrop's coordinates.
ui::Rect originRect(const ui::ImageView& origin, const ui::Window* window) {
    // The backdrop starts at (0, kBarsHeight) in the window, so only y shifts: a picture at window
    // y 200 is at 136 in the backdrop.
    ui::Rect rect = origin.convertRectToView(origin.bounds(), window);
    return ui::Rect(rect.x(), rect.y() - kBarsHeight, rect.width(), rect.height());
}

// Gives the calling screen back its own right button.
void restoreRightButton() {
    Viewer& v = viewer();
    if (auto screen = v.superVC.lock()) {
        auto item = screen->navigationItem();
        // Puts the old button back only while the delete button is still in place; a button the
        // screen has set since then is left alone.
        if (item && item->rightBarButtonItem() == v.deleteItem) item->setRightBarButtonItem(v.previousRightItem);
    }
    v.deleteItem.reset();
    v.previousRightItem.reset();
}

// Takes the views off the window; the origin shows again.
void removeViews() {
    Viewer& v = viewer();
    if (v.backdrop) v.backdrop->removeFromSuperview();
    if (v.band) v.band->removeFromSuperview();
    if (auto origin = v.origin.lock()) origin->setAlpha(1);
    v.backdrop.reset();
    v.band.reset();
}

// Works on an empty state too. The first two steps need the screen, the items and the origin, so
// the state is emptied last.
void closeAtOnce() {
    restoreRightButton();
    removeViews();
    viewer() = Viewer{};
}

std::shared_ptr<ui::TapGestureRecognizer> closingTap() {
    return std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) { ImageAvatarBrowser::hideImage(); });
}

}  // namespace

void ImageAvatarBrowser::showImage(const std::shared_ptr<ui::ImageView>& avatarImageView, ui::ImagePtr image,
                                   const std::shared_ptr<ui::ViewController>& superViewController,
                                   std::weak_ptr<ImageAvatarBrowserDelegate> delegate, int action) {
    auto window = ui::Application::shared().keyWindow();
    // Checked before an open viewer is closed, so a call that cannot show anything leaves the
    // current one as it is.
    if (!image || !avatarImageView || !window) {
        platform::logInfo("image viewer: no picture to show");
        return;
    }
    // Has to come before the state is overwritten: otherwise the old views would stay on the
    // window, their origin would stay hidden, and the old delete button could be saved as the
    // screen's own.
    if (isShown()) closeAtOnce();

    Viewer& v = viewer();
    v.superVC = superViewController;
    v.delegate = std::move(delegate);
    v.action = action;
    v.origin = avatarImageView;
    // Made transparent rather than removed, so it keeps the frame that hideImage later shrinks the
    // picture back to.
    avatarImageView->setAlpha(0);

    const ui::Rect screen = ui::Screen::main().bounds();
    v.backdrop = std::make_shared<ui::View>(ui::Rect(0, kBarsHeight, screen.width(), screen.height() - kBarsHeight));
    v.backdrop->setBackgroundColor(ui::Color::black().withAlpha(kBackdropAlpha));
    v.backdrop->setAlpha(0);
    auto big = std::make_shared<ui::ImageView>(originRect(*avatarImageView, window.get()));
    big->setImage(image);
    big->setTag(kImageTag);
    big->setClipsToBounds(true);
    v.backdrop->addSubview(big);
    v.backdrop->addGestureRecognizer(closingTap());
    window->addSubview(v.backdrop);

    const ui::Size size = image->size();
    // Fits the picture to the screen width and keeps its proportions: 600 × 800 on a 375 × 667
    // screen gives h = 500, and its top is at (667 − 64 − 500) / 2 = 51.5. A picture of zero width
    // gets height 0 instead of a division by zero.
    const ui::Float h = size.width > 0 ? size.height * screen.width() / size.width : 0;
    std::weak_ptr<ui::View> backdrop = v.backdrop;
    ui::View::animate(kAnimationDuration, [big, backdrop, screen, h] {
        big->setFrame(ui::Rect(0, (screen.height() - kBarsHeight - h) / 2, screen.width(), h));
        if (auto view = backdrop.lock()) view->setAlpha(1);
    });

    // Over the back button's place: a tap there closes the viewer instead
    // of leaving the screen.
    v.band = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width() / 3, kBarsHeight));
    v.band->setBackgroundColor(ui::Color::clear());
    v.band->addGestureRecognizer(closingTap());
    window->addSubview(v.band);

    if (superViewController) {
        auto item = superViewController->navigationItem();
        // Saved before the replacement, as restoreRightButton has no other source for it.
        v.previousRightItem = item->rightBarButtonItem();
        v.deleteItem = ui::BarButtonItem::withTitle(kDeleteTitle, ui::BarButtonItemStyle::Plain,
                                                    [](ui::BarButtonItem&) { rightBarButtonItemPressed(); });
        item->setRightBarButtonItem(v.deleteItem);
    }
}

// The button goes back at once, but the state stays until the animation completes, so isShown is
// still true meanwhile.
void ImageAvatarBrowser::hideImage() {
    Viewer& v = viewer();
    if (!v.backdrop) return;
    restoreRightButton();
    auto backdrop = v.backdrop;
    auto big = std::dynamic_pointer_cast<ui::ImageView>(backdrop->viewWithTag(kImageTag));
    auto origin = v.origin.lock();
    auto window = ui::Application::shared().keyWindow();
    ui::View::animate(
        kAnimationDuration,
        [big, origin, window] {
            // The rectangle is worked out anew, so the picture returns to where the origin is now.
            // If the origin is gone, the picture stays in place until it is removed.
            if (big && origin) big->setFrame(originRect(*origin, window.get()));
        },
        [backdrop](bool) {
            // A later viewer may have taken the state meanwhile.
            if (viewer().backdrop != backdrop) {
                backdrop->removeFromSuperview();
                return;
            }
            // This drops the state's pointer to the backdrop; the captured one keeps the view
            // alive for the next line.
            removeViews();
            backdrop->setAlpha(0);
            viewer() = Viewer{};
        });
}

void ImageAvatarBrowser::rightBarButtonItemPressed() {
    Viewer& v = viewer();
    auto screen = v.superVC.lock();
    if (!v.backdrop || !screen) return;
    auto sheet = ui::ActionSheet::create(kConfirmTitle, {}, std::string(kCancelTitle), std::string(kDeleteTitle));
    // Weak, so that a sheet left open does not hold on to a closed viewer's views.
    std::weak_ptr<ui::View> shownBackdrop = v.backdrop;
    sheet->setClickHandler([shownBackdrop](ui::ActionSheet& sheet, int index) {
        if (index != sheet.destructiveButtonIndex()) return;
        Viewer& v = viewer();
        // Only for the viewer the question was asked about.
        if (!v.backdrop || v.backdrop != shownBackdrop.lock()) return;
        // Told before closing, because closeAtOnce clears both the delegate and the index in
        // v.action.
        if (auto delegate = v.delegate.lock()) delegate->deleteDidClick(v.action);
        // The delegate may have opened another viewer meanwhile.
        if (viewer().backdrop == shownBackdrop.lock()) closeAtOnce();
    });
    sheet->showInView(screen->view());
}

bool ImageAvatarBrowser::isShown() { return viewer().backdrop != nullptr; }

std::shared_ptr<ui::View> ImageAvatarBrowser::backdrop() { return viewer().backdrop; }

std::shared_ptr<ui::ImageView> ImageAvatarBrowser::shownImageView() {
    auto backdrop = viewer().backdrop;
    return backdrop ? std::dynamic_pointer_cast<ui::ImageView>(backdrop->viewWithTag(kImageTag)) : nullptr;
}

void ImageAvatarBrowser::reset() { closeAtOnce(); }
