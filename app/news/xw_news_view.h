#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

class NewsFrameModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// One headline row: title, up to three pictures, time and view count,
// placed by the row's NewsFrameModel. Pictures load from
// HeadlineRequests::pictureAddress with the placeholder "302"; a place
// without a picture shows nothing (also after reuse).
class XWNewsView : public ui::View {
public:
    static constexpr const char* kPlaceholderImage = "302";

    explicit XWNewsView(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<NewsFrameModel>& frameModel() const { return frameModel_; }
    void setFrameModel(std::shared_ptr<NewsFrameModel> model);

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> img() const { return img_.lock(); }
    std::shared_ptr<ui::ImageView> otherImg1() const { return otherImg1_.lock(); }
    std::shared_ptr<ui::ImageView> otherImg2() const { return otherImg2_.lock(); }
    std::shared_ptr<ui::Button> replyBtn() const { return replyBtn_.lock(); }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<ui::ImageView> readImg() const { return readImg_.lock(); }
    std::shared_ptr<ui::Label> readLabel() const { return readLabel_.lock(); }
    std::shared_ptr<ui::ImageView> bottomLine() const { return bottomLine_.lock(); }

    void normalShow();
    void imgextra();
    void imgType();
    // The picture at the path into the view, or nothing for no path.
    static void loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path);
    static ui::ImagePtr resizedImage(const std::string& name);

private:
    void setupFirst();
    void common();
    // Picture `index` of the record (none past the last).
    std::optional<std::string> picturePath(size_t index) const;

    std::shared_ptr<NewsFrameModel> frameModel_;
    std::weak_ptr<ui::Label> titleLabel_, subtitleLabel_;
    std::weak_ptr<ui::ImageView> img_, otherImg1_, otherImg2_;
    std::weak_ptr<ui::Button> replyBtn_;  // never made
    std::weak_ptr<ui::Label> timeLabel_;
    std::weak_ptr<ui::ImageView> readImg_;
    std::weak_ptr<ui::Label> readLabel_;
    std::weak_ptr<ui::ImageView> collectionImg_;  // never placed
    std::weak_ptr<ui::Label> collectionLabel_;    // never placed
    std::weak_ptr<ui::ImageView> bottomLine_;
};

// The headline list's cell: one XWNewsView in its content view.
class XWNewsCell : public ui::TableViewCell {
public:
    XWNewsCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    static std::shared_ptr<XWNewsCell> cellWithTableView(ui::TableView& tableView, const std::string& indextifier);

    const std::shared_ptr<NewsFrameModel>& frameModel() const { return frameModel_; }
    void setFrameModel(std::shared_ptr<NewsFrameModel> model);
    std::shared_ptr<XWNewsView> newsView() const { return newsView_.lock(); }

private:
    void setupControl();

    std::shared_ptr<NewsFrameModel> frameModel_;
    std::weak_ptr<XWNewsView> newsView_;
};
