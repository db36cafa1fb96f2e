#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}
struct Activity;

// An activity as a card: a wide picture with the title on a dark band and
// a cart button, and under it a line of category, time, praises and
// comments. No screen uses it; its configuration does nothing yet.
class ActivityTableViewCell : public ui::TableViewCell {
public:
    ActivityTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& backTitle() const { return backTitle_; }
    const std::shared_ptr<ui::Label>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Button>& buttonView() const { return buttonView_; }
    const std::shared_ptr<ui::Label>& fenleiLabelView() const { return fenleiLabelView_; }
    const std::shared_ptr<ui::Label>& timeView() const { return timeView_; }
    const std::shared_ptr<ui::Label>& collectLabelView() const { return collectLabelView_; }
    const std::shared_ptr<ui::Label>& commentView() const { return commentView_; }

    void layoutSubviews() override;

    // ActivityTableViewCell(ActivityTableViewCellEx): the hooks a list would
    // call; they change nothing.
    void configureForActivity(const Activity& activity, int row);
    void downloadImage(const Activity& /*activity*/, int /*row*/) {}
    void reCalculateHeightWithActivity(const Activity& /*activity*/) {}

private:
    void initViews();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> backTitle_, titleView_;
    std::shared_ptr<ui::Button> buttonView_;
    std::shared_ptr<ui::Label> fenleiLabelView_;
    std::shared_ptr<ui::ImageView> image3View_, image1View_, image2View_;
    std::shared_ptr<ui::Label> timeView_, collectLabelView_, line2View_, commentView_, line3View_;
};
