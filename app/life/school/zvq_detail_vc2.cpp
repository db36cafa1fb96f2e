/*
 * Shows a school's grades as table sections and their classes as rows, and reports the chosen
 * class to the delegate. viewDidLoad builds the table and calls requestData, whose reply comes to
 * finish; finish fills data_ and reloads the table, and the data source methods answer from data_.
 * The school id must be set before the view loads, because the first request takes it then.
 */
#include "app/life/school/zvq_detail_vc2.h"

#include "app/common/navigation_item_ex.h"
#include "app/life/school/picker_delegates.h"
#include "app/life/school/school_server.h"
#include "platform/log/log.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast.h"

// Grade "G1" and class "C2" give "G1 C2"; an empty grade name leaves a leading space.
std::string ZVQ_detailVc2::classText(const GradeRecord& grade, const ClassRecord& schoolClass) {
    return grade.grade_name + " " + schoolClass.class_name;
}

void ZVQ_detailVc2::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("Pommet"));
    auto me = sharedAs<ZVQ_detailVc2>();
    std::weak_ptr<ZVQ_detailVc2> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64),
                                                 ui::TableViewStyle::Plain);
    // The cell method dequeues by this same identifier, so the two strings must match.
    tableView_->registerClass<ui::TableViewCell>("cell");
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
    requestData();
}

void ZVQ_detailVc2::requestData() {
    // finish removes the indicator before it looks at the reply, so a failed request clears it
    // too.
    ui::ProgressHUD::showHUDAddedTo(view(), true);
    SchoolServer::Body body;
    // Without a school the id goes empty, and the server answers no grades.
    body.add("schoolId", school_id_);
    // Held weakly, so a reply that comes after the screen is gone is ignored.
    std::weak_ptr<ZVQ_detailVc2> weak = sharedAs<ZVQ_detailVc2>();
    SchoolServer::send("home/index/getGraAndClaFromSch", body, kGradesAction,
                       [weak](std::optional<std::string> reply) {
                           if (auto me = weak.lock()) me->finish(reply);
                       });
}

void ZVQ_detailVc2::finish(const std::optional<std::string>& body) {
    ui::ProgressHUD::hideHUDForView(view(), true);
    if (!body) {
        ui::Toast::show(std::string(SchoolServer::kNoReply), view());
        return;
    }
    SchoolServer::logReply(kGradesAction, *body);
    const auto reply = SchoolReply::parse(*body);
    platform::logInfo("msg=======" + reply.msg());
    // A refused reply only reaches the log; the table stays as it was.
    if (!reply.succeeded()) return;
    for (auto& grade : readGrades(reply.data())) data_.push_back(std::move(grade));
    tableView_->reloadData();
}

int ZVQ_detailVc2::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(data_.size()); }

int ZVQ_detailVc2::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // at() throws outside the range, so each change of data_ must be followed by a reload, as in
    // finish.
    return static_cast<int>(data_.at(static_cast<std::size_t>(section)).classes.size());
}

std::shared_ptr<ui::TableViewCell> ZVQ_detailVc2::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    const auto& grade = data_.at(static_cast<std::size_t>(indexPath.section));
    cell->textLabel()->setText(grade.classes.at(static_cast<std::size_t>(indexPath.row)).class_name);
    return cell;
}

std::optional<std::string> ZVQ_detailVc2::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    return data_.at(static_cast<std::size_t>(section)).grade_name;
}

// The section is ignored, so a grade without classes still takes 60 in height.
ui::Float ZVQ_detailVc2::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 30; }
ui::Float ZVQ_detailVc2::tableViewHeightForFooterInSection(ui::TableView&, int) { return 30; }

void ZVQ_detailVc2::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // An index outside the present data ends here, with neither a delegate call nor a pop.
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= data_.size()) return;
    const auto& grade = data_[static_cast<std::size_t>(indexPath.section)];
    // With two classes, rows 0 and 1 pass and row 2 returns.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= grade.classes.size()) return;
    const auto& schoolClass = grade.classes[static_cast<std::size_t>(indexPath.row)];
    // The delegate hears the class before the pop, and the pop follows even without a delegate.
    if (delegate_) delegate_->ClassName(classText(grade, schoolClass), schoolClass.pkid);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
