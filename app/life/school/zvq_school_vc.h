#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"

class SchoolListTable;

// The paged list of every school in the children page's page area; a row
// opens the school's page on the children page's navigation stack.
class ZVQ_SchoolVC : public KQ_BaseViewController {
public:
    ZVQ_SchoolVC();
    ~ZVQ_SchoolVC() override;

    // The children page (held weakly: it owns this list).
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<ui::ViewController>& controller) { viewController_ = controller; }
    const std::string& useAccount() const { return useAccount_; }
    void setUseAccount(std::string account) { useAccount_ = std::move(account); }
    const std::shared_ptr<SchoolListTable>& list() const { return list_; }

    void viewDidLoad() override;
    void requestData();

private:
    std::weak_ptr<ui::ViewController> viewController_;
    std::string useAccount_;
    std::shared_ptr<SchoolListTable> list_;
};
