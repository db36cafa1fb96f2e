/*
 * Runs a one-column picker: it asks the city server for a list, shows it in a table and writes the
 * tapped row into a record shared with the caller. The tag selects three things that have to
 * agree: the list requested, the field shown in each row and the fields written on a tap. Rows
 * pass from the reply into arrayData_, which the table reads by row index. The tag and the record
 * must be set before the view loads, because viewDidLoad sends the request.
 */
#include "app/notices/community/kq_select_community_info_view_controller.h"

#include "app/notices/community_requests.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr int kLabelTag = 100;

// A tag other than 2 or 3 falls back to buildings, as it does in shownText and in the switch of
// the tap handler. A new tag value needs a case in all three, or a row would show one field and
// write another.
CommunityRequests::Choice choiceFor(int tag) {
    if (tag == 2) return CommunityRequests::Choice::Unit;
    if (tag == 3) return CommunityRequests::Choice::Room;
    return CommunityRequests::Choice::Building;
}

}  // namespace

void KQ_SelectCommunityInfoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("请选择");
    auto self = sharedAs<KQ_SelectCommunityInfoViewController>();
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), kListHeight),
                                                 ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(ui::Color::white());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    loadDataSource();
}

void KQ_SelectCommunityInfoViewController::loadDataSource() {
    // The request is built from the record, so without one nothing is sent and the table stays
    // empty.
    if (!cmodel_) return;
    auto self = sharedAs<KQ_SelectCommunityInfoViewController>();
    // The reply handler holds the controller itself, so the object is still alive if the panel
    // closes before the reply comes.
    CityServer::post(CommunityRequests::choices(choiceFor(tag_), *cmodel_), [self](std::optional<std::string> body) {
        auto rows = CommunityRequests::readChoices(body);
        // Only a failed reply stops here. A successful reply with no rows goes on and empties the
        // table.
        if (!rows) return;
        self->arrayData_.clear();
        self->addRowData(*rows);
        if (self->tableview_) self->tableview_->reloadData();
    });
}

void KQ_SelectCommunityInfoViewController::addRowData(const std::vector<CommunityModel>& rows) {
    arrayData_.insert(arrayData_.end(), rows.begin(), rows.end());
}

void KQ_SelectCommunityInfoViewController::closeVC() { dismissViewController(true); }

const std::string& KQ_SelectCommunityInfoViewController::shownText(const CommunityModel& row) const {
    if (tag_ == 2) return row.community_unit_no;
    if (tag_ == 3) return row.community_room_no;
    return row.community_building_no;
}

int KQ_SelectCommunityInfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayData_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_SelectCommunityInfoViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    std::shared_ptr<ui::Label> label;
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        // The label is added only to a new cell. A reused cell already carries one, found by its
        // tag, so labels do not pile up.
        label = std::make_shared<ui::Label>(ui::Rect(10, 3, view()->bounds().width() - 20, kRowHeight));
        label->setTag(kLabelTag);
        label->setBackgroundColor(ui::Color::clear());
        label->setFont(ui::Font::systemFont(16));
        label->setTextColor(ui::Color::black());
        label->setTextAlignment(ui::TextAlignment::Left);
        cell->contentView()->addSubview(label);
    } else {
        label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kLabelTag));
    }
    if (label && path.row < static_cast<int>(arrayData_.size())) label->setText(shownText(arrayData_[path.row]));
    return cell;
}

ui::Float KQ_SelectCommunityInfoViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void KQ_SelectCommunityInfoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (!cmodel_ || path.row >= static_cast<int>(arrayData_.size())) return;
    const CommunityModel& row = arrayData_[path.row];
    CommunityModel& record = *cmodel_;
    switch (tag_) {
    // Room, phone and house id belong to the unit chosen before. With building 5, unit 1, room 301
    // in the record, picking unit 2 leaves building 5, unit 2 and no room, so the house id cannot
    // point into unit 1.
    case 2:
        record.community_unit_no = row.community_unit_no;
        record.community_room_no.clear();
        record.phone.clear();
        record.community_house_id.clear();
        break;
    // A room is the last level, so nothing below it needs emptying; phone and house id come from
    // the same row as the room.
    case 3:
        record.community_room_no = row.community_room_no;
        record.phone = row.phone;
        record.community_house_id = row.community_house_id;
        break;
    default:
        record.community_building_no = row.community_building_no;
        record.community_unit_no.clear();
        record.community_room_no.clear();
        record.phone.clear();
        record.community_house_id.clear();
        break;
    }
    // The delegate is held across the call: closing lets it go.
    if (auto delegate = delegate_) delegate->didCommunity(cmodel_, tag_);
    closeVC();
}
