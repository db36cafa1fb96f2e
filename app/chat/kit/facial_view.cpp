/*
 * Fills a grid of 8 columns and 5 rows with emoji buttons plus a delete and a send button, and
 * reports taps to the delegate. A button's tag is what links a tap to its meaning: a face's tag is
 * its index in the list, and the delete button has a tag of its own.
 */
#include "app/chat/kit/facial_view.h"

#include "app/chat/model/emoji.h"
#include "platform/bundle/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 5;

// Reaches the page through the button's superview, so a button taken out of
// its page reports nothing.
void forwardToPage(ui::Control& sender, bool send) {
    auto page = std::dynamic_pointer_cast<FacialView>(sender.superview());
    if (!page) return;
    // Send needs no tag, so it takes its own path; faces and delete share selected(), which tells
    // them apart by tag.
    if (send) {
        page->sendAction();
    } else if (auto* button = dynamic_cast<ui::Button*>(&sender)) {
        page->selected(*button);
    }
}

}  // namespace

FacialView::FacialView(const ui::Rect& frame) : ui::View(frame), faces_(Emoji::allEmoji()) {}

// Both arguments are ignored: the grid is sized from the view's bounds, which must be set
// beforehand. Buttons from an earlier call are not removed, so a second call would stack another
// set on top.
void FacialView::loadFacialView(int /*page*/, const ui::Size& /*size*/) {
    const ui::Float w = bounds().size.width / kColumns;
    const ui::Float h = bounds().size.height / kRows;

    auto remove = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(7 * w, 4 * h, w, h));
    remove->setBackgroundColor(ui::Color::clear());
    remove->setImage(ui::Image::named("faceDelete"), ui::ControlState::Normal);
    remove->setAccessibilityLabel("faceDelete");
    remove->setTag(kDeleteTag);
    remove->addAction([](ui::Control& sender) { forwardToPage(sender, false); }, ui::ControlEvents::TouchUpInside);
    addSubview(remove);

    // Ten points wider than a cell, growing to the left. With w = 40 it spans 230 to 280, ending
    // where the delete button begins.
    auto send = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(6 * w - 10, 4 * h + 5, w + 10, h - 10));
    send->setTitle(platform::localizedString("send"), ui::ControlState::Normal);
    send->setBackgroundColor(ui::Color::rgb(10, 82, 104));
    send->addAction([](ui::Control& sender) { forwardToPage(sender, true); }, ui::ControlEvents::TouchUpInside);
    addSubview(send);

    const int count = static_cast<int>(faces_.size());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = row * kColumns + column;
            // Leaves only the inner loop; later rows start at an even higher index and stop at
            // once. The grid ends at index 39, and the last two cells, 38 and 39, are where send
            // and delete sit.
            if (index >= count) break;
            auto face = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                     ui::Rect(column * w, row * h, w, h));
            face->setBackgroundColor(ui::Color::clear());
            face->titleLabel()->setFont(ui::Font::named("AppleColorEmoji", 29));
            face->setTitle(faces_[static_cast<std::size_t>(index)], ui::ControlState::Normal);
            // Row 1, column 2 gives tag 10, which selected() uses to find the face again.
            face->setTag(index);
            face->addAction([](ui::Control& sender) { forwardToPage(sender, false); },
                            ui::ControlEvents::TouchUpInside);
            addSubview(face);
        }
    }
}

void FacialView::selected(const ui::Button& button) {
    auto d = delegate();
    if (!d) return;
    // Tested before the tag is used as an index, so kDeleteTag must differ from every face's
    // index.
    if (button.tag() == kDeleteTag) {
        d->deleteSelected(std::nullopt);
        return;
    }
    const int index = button.tag();
    // A tag outside the list is dropped without a report.
    if (index >= 0 && static_cast<std::size_t>(index) < faces_.size())
        d->selectedFacialView(faces_[static_cast<std::size_t>(index)]);
}

void FacialView::sendAction() {
    if (auto d = delegate()) d->sendFace();
}
