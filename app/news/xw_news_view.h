#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/news/news_row_view.h"
#include "platform/ui/table_view_cell.h"

class NewsFrameModel;

// One headline row: title, up to three pictures, time and view count,
// placed by the row's NewsFrameModel. Pictures load from
// HeadlineRequests::pictureAddress with the placeholder "302"; a place
// without a picture shows nothing (also after reuse).
class XWNewsView : public NewsRowView {
public:
    explicit XWNewsView(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<NewsFrameModel>& frameModel() const { return frameModel_; }
    void setFrameModel(std::shared_ptr<NewsFrameModel> model);

    void normalShow();
    void imgextra();
    void imgType();
    // The picture at the path into the view, or nothing for no path.
    static void loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path);

private:
    void loadPicture(ui::ImageView& view, size_t index) const override;
    void showTitle();
    void showCounter();
    // Picture `index` of the record (none past the last).
    std::optional<std::string> picturePath(size_t index) const;

    std::shared_ptr<NewsFrameModel> frameModel_;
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
