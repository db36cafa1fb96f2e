/*
 * Builds a bar with a mail button, a titled middle button and a phone button, and carries out
 * their taps. The middle tap goes to the delegate, the phone tap dials the stored number or shows
 * a notice, and the mail tap asks the server for the department's account and opens a chat with
 * it. The bar is a plain view, so it reaches the navigation stack through the screen it was given,
 * held weakly. Phone, department and mark are read at the moment of the tap.
 */
#include "app/hall/affairs/bottom_view.h"

#include "app/hall/hall_dial.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast.h"
#include "platform/ui/view_controller.h"

BottomView::BottomView(const ui::Rect& frame, const std::string& /*title*/, std::weak_ptr<ui::ViewController> superVC)
    : ui::View(frame), superVC_(std::move(superVC)) {}

// Creation takes two steps because build calls sharedAs, which needs a shared pointer already
// owning the bar; inside the constructor there is none yet. Create bars through this function, or
// they stay without buttons.
std::shared_ptr<BottomView> BottomView::initWithFrame(const ui::Rect& frame, const std::string& title,
                                                      std::weak_ptr<ui::ViewController> superVC) {
    auto bar = std::make_shared<BottomView>(frame, title, std::move(superVC));
    bar->build(title);
    return bar;
}

void BottomView::build(const std::string& title) {
    const ui::Float W = frame().width();
    const ui::Float H = frame().height();
    std::weak_ptr<BottomView> weak = sharedAs<BottomView>();
    // Makes a side button at x that calls the given member function. The closure holds the bar
    // weakly, since the bar owns the button and a strong capture would form a cycle.
    auto iconButton = [&](ui::Float x, const char* image, void (BottomView::*action)()) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(x, 0, kSideWidth, H));
        button->setBackgroundColor(ui::Color::clear());
        auto icon = std::make_shared<ui::ImageView>(ui::Rect(25, 5, 30, 30));
        icon->setImage(ui::Image::named(image));
        // The icon lies over the button, so it must let touches through for the button to receive
        // them.
        icon->setUserInteractionEnabled(false);
        button->addSubview(icon);
        button->addTarget(
            sharedAs<BottomView>(), [weak, action] { if (auto bar = weak.lock()) ((*bar).*action)(); },
            ui::ControlEvents::TouchUpInside);
        addSubview(button);
        return button;
    };
    mailButton_ = iconButton(0, "mailButton.png", &BottomView::mailAction);
    phoneButton_ = iconButton(W - kSideWidth, "phoneButton.png", &BottomView::phoneAction);

    middleButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    middleButton_->setFrame(ui::Rect(kSideWidth, 2.5, W - 2 * kSideWidth, 35));
    middleButton_->setBackgroundColor(ui::Color::white());
    middleButton_->setTitle(title, ui::ControlState::Normal);
    middleButton_->setTitleColor(kTeal, ui::ControlState::Normal);
    middleButton_->addTarget(
        sharedAs<BottomView>(), [weak] { if (auto bar = weak.lock()) bar->middleAction(); },
        ui::ControlEvents::TouchUpInside);
    addSubview(middleButton_);

    // The lines lie just outside the middle button: the left one on the last point of the mail
    // button, the right one on the first point of the phone button. They are 30 high and centred,
    // so a bar 40 high has them from 5 to 35.
    for (const ui::Float x : {kSideWidth - 1, W - kSideWidth}) {
        auto line = std::make_shared<ui::View>(ui::Rect(x, (H - 30) / 2, 1, 30));
        line->setBackgroundColor(kTeal);
        addSubview(line);
    }
}

void BottomView::middleAction() {
    if (auto listener = delegate()) listener->middleButtonDidClick();
}

void BottomView::phoneAction() {
    // An empty number is never dialled; it gets the same notice as a number that dial turns down.
    if (!phone_.empty() && HallDial::dial(phone_)) return;
    auto owner = superVC();
    // If the owning screen is gone, the notice is requested without a view.
    ui::Toast::show(std::string(HallDial::kNoPhone), owner ? owner->view() : nullptr);
}

void BottomView::mailAction() {
    HallExchange::Options options;
    options.view = sharedAs<BottomView>();
    // Whatever else the reply says, the bar only opens the chat.
    options.quiet = true;
    HallFields fields{{"depId", depId_}};
    fields.set("mark", mark_);
    // The request does not keep the bar alive; a reply that comes after the bar is gone is
    // ignored.
    std::weak_ptr<BottomView> weak = sharedAs<BottomView>();
    HallExchange::send(HallOperations::kDepartmentUser, fields, kDepartmentUserAction, options,
                       [weak](const HallOutcome& outcome) {
                           auto bar = weak.lock();
                           if (!bar || !outcome.succeeded()) return;
                           const platform::Value& data = outcome.reply.data();
                           const std::string account = HallRecords::text(data, "account");
                           auto owner = bar->superVC();
                           // The owner is looked up when the reply arrives, as the screen may have
                           // closed or left its navigation stack meanwhile.
                           auto navigation = owner ? owner->navigationController() : nullptr;
                           // No account means nobody to chat with, and the tap ends without a
                           // message.
                           if (account.empty() || !navigation) return;
                           ScreenOpeners::ChatOpening chat;
                           chat.chatter = account;
                           chat.isHideenInfo = true;
                           chat.isPingjia = true;
                           chat.title = HallRecords::text(data, "name");
                           // These two come from the bar as it is when the reply arrives, whereas
                           // the account and title come from the reply.
                           chat.fGuid = bar->fGuid();
                           chat.fName = bar->fName();
                           // The opener may yield no screen, in which case nothing is pushed.
                           if (auto screen = ScreenOpeners::make(ScreenOpeners::shared().chatScreen,
                                                                 "KQ_ChatViewController", chat))
                               navigation->pushViewController(screen, true);
                       });
}
