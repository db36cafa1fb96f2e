/*
 * Builds the frame of a profile field editor and carries out its save. viewDidLoad sets up the
 * buttons and the table, and the table callbacks ask the subclass hooks for row count, height,
 * content and tap action. A subclass's save is expected to end in saveField, which compares with
 * the stored record, sends the change and, once accepted, stores the record and leaves the page.
 */
#include "app/account/profile/profile_editor.h"

#include "app/account/menu_table.h"
#include "app/account/profile/profile_values.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace {
constexpr ui::Color kBand = ui::Color::rgb(238, 238, 238);
}

// The field starts at 10 and is 30 narrower than the given width, so 20 points stay free on the
// right: for 320 it ends at 300.
std::shared_ptr<ui::TextField> makeEditorTextField(ui::Float width) {
    auto field = std::make_shared<ui::TextField>(ui::Rect(10, 0, width - 30, 44));
    field->setFont(ui::Font::systemFont(16));
    field->setBackgroundColor(ui::Color::clear());
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    return field;
}

void ProfileEditor::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<ProfileEditor>();
    std::weak_ptr<ProfileEditor> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    if (hasSaveButton())
        UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
            if (auto self = weak.lock()) self->save();
        }, "保存");
    if (hasSaveButton()) {
        // A tap anywhere ends editing.
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        // Lets the tap also reach the rows and buttons beneath; otherwise the recogniser would
        // swallow it.
        tap->setCancelsTouchesInView(false);
        tap->addTarget(me, [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->clickHideKeyborad();
        });
        view()->addGestureRecognizer(tap);
    }
    tableview_ = addMenuTable(me, ui::TableViewStyle::Grouped);
}

// The member pointer names the record field that matches the server field; the two must belong
// together, or the accepted value lands in the wrong place.
void ProfileEditor::saveField(CityAccount::ProfileField field, std::optional<std::string> UserInfo::*member,
                              std::string value) {
    UserInfo record = UserUtils::userInfo();
    // A missing field counts as empty, so saving an empty text over an unset field pops without a
    // request.
    if ((record.*member).value_or("") == value) {
        pop();
        return;
    }
    std::weak_ptr<ProfileEditor> weak = sharedAs<ProfileEditor>();
    // The completion owns its copies of record and value, so an accepted change is stored even
    // when the editor has gone; only the pop needs it alive.
    sendProfileUpdate(record.userid.value_or(""), field, value,
                      [weak, record, member, value](const ProfileUpdateAnswer& answer) mutable {
                          if (!answer.accepted) {
                              // A request without a reply has an empty message, so the editor
                              // stays open and shows nothing.
                              if (!answer.message.empty()) ui::ProgressHUD::showError(answer.message);
                              return;
                          }
                          record.*member = value;
                          UserUtils::setUserInfo(record);
                          if (auto self = weak.lock()) self->pop();
                      });
}

void ProfileEditor::pop() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Runs once for each cell built, so the input is added once. A null content leaves the row blank.
void ProfileEditor::configureCell(ui::TableViewCell& cell, int row) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto content = rowContent(row)) cell.contentView()->addSubview(content);
}

int ProfileEditor::tableViewNumberOfRowsInSection(ui::TableView&, int) { return rowCount(); }

std::shared_ptr<ui::TableViewCell> ProfileEditor::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
    const std::string identifier = std::to_string(indexPath.row) + std::to_string(indexPath.section);
    // Returned as it is, which keeps the input view and the text typed into it.
    if (auto built = tableView.dequeueReusableCellWithIdentifier(identifier)) return built;
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(ui::Color::white());
    configureCell(*cell, indexPath.row);
    return cell;
}

ui::Float ProfileEditor::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return rowHeight(); }
ui::Float ProfileEditor::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float ProfileEditor::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0; }
std::shared_ptr<ui::View> ProfileEditor::tableViewViewForHeaderInSection(ui::TableView&, int) {
    // Only the colour goes: the header keeps its 15 points of height.
    if (!hasHeaderBand()) return nullptr;
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    band->setBackgroundColor(kBand);
    return band;
}
void ProfileEditor::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Comes before the hook, which may leave the page.
    tableView.deselectRow(indexPath, true);
    didSelectRow(indexPath.row);
}
