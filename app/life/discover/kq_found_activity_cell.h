#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}

// An activity row: picture, title and start time (the unread badge is
// prepared but never placed).
class KQ_FoundActivityCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KQ_FoundIdentifier";

    KQ_FoundActivityCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& KQHeadImageV() const { return head_; }
    const std::shared_ptr<ui::Label>& KQTitleLabel() const { return title_; }
    const std::shared_ptr<ui::Label>& KQTimeLabel() const { return time_; }
    const std::shared_ptr<ui::Label>& KQUnreadLabel() const { return unread_; }
    // The badge's text; hidden when its whole number is 0 or less.
    void setUnreadLabelNum(const std::string& text);

private:
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> time_;
    std::shared_ptr<ui::Label> unread_;
};
