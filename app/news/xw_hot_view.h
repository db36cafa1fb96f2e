#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

class HotFrameModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The older row of one hot-news item: title, up to three pictures, time,
// comment and praise counts, placed by its HotFrameModel. One picture or
// none gives the one-picture presentation (no picture: an empty first
// place), two or more the several-picture one with the first three; places
// without a picture show nothing, so a reused row keeps nothing of the
// item before.
class XWHotView : public ui::View {
public:
    static constexpr const char* kPlaceholderImage = "302";

    explicit XWHotView(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<HotFrameModel>& frameModel() const { return frameModel_; }
    void setFrameModel(std::shared_ptr<HotFrameModel> model);

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> img() const { return img_.lock(); }
    std::shared_ptr<ui::ImageView> otherImg1() const { return otherImg1_.lock(); }
    std::shared_ptr<ui::ImageView> otherImg2() const { return otherImg2_.lock(); }
    std::shared_ptr<ui::Button> replyBtn() const { return replyBtn_.lock(); }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<ui::ImageView> readImg() const { return readImg_.lock(); }
    std::shared_ptr<ui::Label> readLabel() const { return readLabel_.lock(); }
    std::shared_ptr<ui::ImageView> collectionImg() const { return collectionImg_.lock(); }
    std::shared_ptr<ui::Label> collectionLabel() const { return collectionLabel_.lock(); }
    std::shared_ptr<ui::ImageView> bottomLine() const { return bottomLine_.lock(); }

    void normalShow();
    void imgextra();
    void imgType();
    static void loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path);
    static ui::ImagePtr resizedImage(const std::string& name);

private:
    void setupFirst();
    void counters();
    std::optional<std::string> picturePath(size_t index) const;

    std::shared_ptr<HotFrameModel> frameModel_;
    std::weak_ptr<ui::Label> titleLabel_, subtitleLabel_;
    std::weak_ptr<ui::ImageView> img_, otherImg1_, otherImg2_;
    std::weak_ptr<ui::Button> replyBtn_;  // never made
    std::weak_ptr<ui::Label> timeLabel_;
    std::weak_ptr<ui::ImageView> readImg_;
    std::weak_ptr<ui::Label> readLabel_;
    std::weak_ptr<ui::ImageView> collectionImg_;
    std::weak_ptr<ui::Label> collectionLabel_;
    std::weak_ptr<ui::ImageView> bottomLine_;
};

// A cell holding one XWHotView.
class XWHotCell : public ui::TableViewCell {
public:
    XWHotCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    static std::shared_ptr<XWHotCell> cellWithTableView(ui::TableView& tableView, const std::string& indentifier);

    const std::shared_ptr<HotFrameModel>& frameModel() const { return frameModel_; }
    void setFrameModel(std::shared_ptr<HotFrameModel> model);
    std::shared_ptr<XWHotView> newsView() const { return newsView_.lock(); }

private:
    void setupControl();

    std::shared_ptr<HotFrameModel> frameModel_;
    std::weak_ptr<XWHotView> newsView_;
};
