#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/text_field.h"

class ChuanZhiDelegate;
class SchoolListTable;

// The child form's school picker: a search field over the paged school list
// (return starts a new search); a row hands the school back and goes back.
class ZVQ_detailVc : public KQ_BaseViewController, public ui::TextFieldDelegate {
public:
    ZVQ_detailVc();
    ~ZVQ_detailVc() override;

    std::shared_ptr<ChuanZhiDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ChuanZhiDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TextField>& searchField() const { return searchField_; }
    const std::shared_ptr<SchoolListTable>& list() const { return list_; }

    void viewDidLoad() override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    std::weak_ptr<ChuanZhiDelegate> delegate_;
    std::shared_ptr<ui::TextField> searchField_;
    std::shared_ptr<SchoolListTable> list_;
};
