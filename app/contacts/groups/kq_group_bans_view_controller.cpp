/*
 * Shows a group's banned accounts as a grid of tiles and lifts a ban when a tile asks for it. The
 * screen keeps its own copy of the group, and the ban list in it is what the grid is drawn from:
 * fetchGroupBans and removeBan replace it from the service's answer, then refreshScrollView
 * rebuilds the tiles. The editing flag is shared by the two gestures and the rebuild, and the
 * update flag tells back() whether to post the notification.
 */
#include "app/contacts/groups/kq_group_bans_view_controller.h"

#include <utility>
#include <vector>

#include "app/common/screen_categories.h"
#include "app/contacts/groups/contact_view.h"
#include "app/contacts/groups/group_ownership.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/notification_center.h"
#include "platform/text/text_utils.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"

namespace im = platform::im;

KQ_GroupBansViewController::KQ_GroupBansViewController(im::Group group) : group_(std::move(group)) {}

KQ_GroupBansViewController::~KQ_GroupBansViewController() = default;

int KQ_GroupBansViewController::rowsFor(int tiles) {
    // One slot beyond the tiles is counted, then the division is rounded up: 4 tiles make 5 slots
    // and 1 row, 5 tiles make 6 slots and 2 rows. No tiles still give 1 row, so the grid keeps a
    // height to press on.
    const int slots = tiles + 1;
    return slots / kTilesPerRow + (slots % kTilesPerRow != 0 ? 1 : 0);
}

const std::shared_ptr<ui::ScrollView>& KQ_GroupBansViewController::scrollView() {
    if (!scrollView_) {
        // A one-row frame to start with; refreshScrollView sets the real one when the number of
        // tiles is known.
        scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(10, 10, view()->bounds().width() - 20, 60));
        scrollView_->setTag(0);
        scrollView_->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<KQ_GroupBansViewController> weak = sharedAs<KQ_GroupBansViewController>();
        longPress_ = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            auto screen = weak.lock();
            // One press passes through several states; acting on Began alone switches editing
            // once, while the finger is still down.
            if (!screen || recognizer.state() != ui::GestureRecognizerState::Began || screen->editing_) return;
            screen->setTilesEditing(true);
        });
        longPress_->setMinimumPressDuration(0.5);
        scrollView_->addGestureRecognizer(longPress_);
    }
    return scrollView_;
}

void KQ_GroupBansViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setTitle(platform::localizedString("title.groupBlackList"));
    auto me = sharedAs<KQ_GroupBansViewController>();
    std::weak_ptr<KQ_GroupBansViewController> weak = me;

    auto backButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 44, 44));
    backButton->setImage(ui::Image::named("back.png"), ui::ControlState::Normal);
    backButton->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));

    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        auto screen = weak.lock();
        if (!screen || recognizer.state() != ui::GestureRecognizerState::Ended || !screen->editing_) return;
        screen->setTilesEditing(false);
    });
    // Otherwise a recognised tap would cancel the touch in the view under it, and a tile's delete
    // badge could miss its press.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);

    view()->addSubview(scrollView());
    fetchGroupBans();
}

void KQ_GroupBansViewController::back() {
    // Posted before the base class leaves the screen. The flag is set when a lift is sent, not
    // when it succeeds, so a refused lift posts as well.
    if (isUpdate_) platform::NotificationCenter::defaultCenter().post(kBansChangedNotification);
    KQ_BaseViewController::back();
}

void KQ_GroupBansViewController::setTilesEditing(bool editing) {
    // Stored first, because a later rebuild reads it to give new tiles the same state.
    editing_ = editing;
    const std::string me = signedInMessagingAccount();
    for (const auto& view : scrollView()->subviews())
        if (auto tile = std::dynamic_pointer_cast<ContactView>(view); tile && tile->username() != me)
            tile->setEditing(editing);
}

void KQ_GroupBansViewController::fetchGroupBans() {
    auto client = im::Client::shared();
    // Bans that came with the group are shown without a request. Without a client there is nobody
    // to ask, so the grid is drawn from the list as it stands.
    if (!group_.bans.empty() || !client) {
        refreshScrollView();
        return;
    }
    HUDCategory::showHudInView(*this, view(), platform::localizedString("group.ban.fetching"));
    // The closure owns the screen until the answer comes, so `me` needs no test in it even when
    // the user has already gone back.
    client->groups().fetchBans(group_.groupId, [me = sharedAs<KQ_GroupBansViewController>()](
                                                   const std::vector<std::string>& bans, const im::OptionalError& error) {
        HUDCategory::hideHud(*me);
        if (error) {
            HUDCategory::showHint(*me, platform::formatWithObjects(platform::localizedString("group.ban.fetchFail"),
                                                                   {error->description}));
            return;
        }
        me->group_.bans = bans;
        me->refreshScrollView();
    });
}

void KQ_GroupBansViewController::refreshScrollView() {
    auto& grid = scrollView();
    // Walks a copy, because removing a tile changes the list of subviews. Subviews that are not
    // tiles stay.
    for (const auto& view : std::vector(grid->subviews()))
        if (std::dynamic_pointer_cast<ContactView>(view)) view->removeFromSuperview();

    const int count = static_cast<int>(group_.bans.size());
    const int rows = rowsFor(count);
    const ui::Float width = view()->bounds().width();
    grid->setTag(rows);
    // The height follows the rows: 7 bans take 2 rows, so 120 points.
    grid->setFrame(ui::Rect(10, 20, width - 20, rows * kTileSide));
    grid->setContentSize(ui::Size(width, rows * kTileSide));

    const std::string me = signedInMessagingAccount();
    std::weak_ptr<KQ_GroupBansViewController> weak = sharedAs<KQ_GroupBansViewController>();
    for (int k = 0; k < count; ++k) {
        // The remainder gives the column and the quotient the row: tile 7 sits in column 2 of row
        // 1, at (120, 60).
        auto tile = std::make_shared<ContactView>(ui::Rect(kTileSide * (k % kTilesPerRow), kTileSide * (k / kTilesPerRow),
                                                           kTileSide, kTileSide));
        tile->setIndex(k);
        tile->setImage(ui::Image::named("chatListCellHead.png"));
        tile->setRemark(group_.bans[k]);
        tile->setUsername(group_.bans[k]);
        // A rebuild after a lift keeps the editing mode, so several bans can be lifted one after
        // another.
        if (group_.bans[k] != me) tile->setEditing(editing_);
        // The tile hands back the index given to it above, which is valid for the list this
        // rebuild was drawn from.
        tile->setDeleteContact([weak](int index) {
            if (auto screen = weak.lock()) screen->removeBan(index);
        });
        grid->addSubview(tile);
    }
}

void KQ_GroupBansViewController::removeBan(int index) {
    auto client = im::Client::shared();
    // A stale index or a missing client ends here, before the update flag is set or the HUD
    // appears.
    if (!client || index < 0 || index >= static_cast<int>(group_.bans.size())) return;
    // The account is taken now; the answer never looks the index up again.
    const std::string account = group_.bans[static_cast<size_t>(index)];
    isUpdate_ = true;
    HUDCategory::showHudInView(*this, view(), platform::localizedString("group.ban.removing"));
    client->groups().unblockOccupants(
        group_.groupId, {account},
        [me = sharedAs<KQ_GroupBansViewController>()](const std::optional<im::Group>& group,
                                                      const im::OptionalError& error) {
            HUDCategory::hideHud(*me);
            if (error) {
                HUDCategory::showHint(*me, error->description);
                return;
            }
            // The answered group replaces the copy as a whole, so the service's ban list decides
            // what is drawn, not a local removal.
            if (group) me->group_ = *group;
            me->refreshScrollView();
        });
}
