#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/news/news_row_view.h"
#include "platform/ui/table_view_cell.h"

class HotFrameModel;

// The older row of one hot-news item: title, up to three pictures, time,
// comment and praise counts, placed by its HotFrameModel. One picture or
// none gives the one-picture presentation (no picture: an empty first
// place), two or more the several-picture one with the first three; places
// without a picture show nothing, so a reused row keeps nothing of the
// item before.
class XWHotView : public NewsRowView {
public:
    explicit XWHotView(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<HotFrameModel>& frameModel() const { return frameModel_; }
    void setFrameModel(std::shared_ptr<HotFrameModel> model);

    std::shared_ptr<ui::ImageView> collectionImg() const { return collectionImg_.lock(); }
    std::shared_ptr<ui::Label> collectionLabel() const { return collectionLabel_.lock(); }

    void normalShow();
    void imgextra();
    void imgType();
    static void loadImageWithImg(ui::ImageView& view, const std::optional<std::string>& path);

private:
    void loadPicture(ui::ImageView& view, size_t index) const override;
    void counters();
    std::optional<std::string> picturePath(size_t index) const;

    std::shared_ptr<HotFrameModel> frameModel_;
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
