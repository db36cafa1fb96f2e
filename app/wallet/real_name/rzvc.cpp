/*
 * Builds a three-field form in a fixed table and sends its contents for real-name verification.
 * viewDidLoad creates the cells once and keeps them as members; the table's data source hands them
 * out, and next reads the typed text straight from them. The reply comes back through
 * finishLoadData, which records an accepted verification in the user defaults.
 */
#include "app/wallet/real_name/rzvc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/cards/card_form_rows.h"
#include "app/wallet/cards/yp_card_property_cell.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

void RZVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("实名认证");
    auto me = sharedAs<RZVC>();
    std::weak_ptr<RZVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));

    // Created before the table gets its data source, which returns these very cells. As they are
    // never recycled, the typed text survives scrolling and reloading.
    nameCell_ = CardFormRows::field("1_08", "姓  名", "请输入姓名");
    idCardCell_ = CardFormRows::field("1_06", "身份证", "请输入身份证号");
    bankCardCell_ = CardFormRows::field("1_03", "银行卡", "请输入银行卡号");

    const ui::Float width = ui::Screen::main().bounds().width();
    // The height is exactly three rows of kCellHeight, 3 x 60 = 180, which is why scrolling can be
    // off. A fourth row would need a taller table and a lower button.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 20, width, 180), ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);

    nextButton_ = std::make_shared<ui::Button>(ui::Rect((width - 140) / 2, 260, 140, 40));
    // Stretched from the middle, so the corners keep their shape at 140 x 40. Without the image
    // the button has just its title, which is white.
    if (auto image = ui::Image::named("btn_normal"))
        nextButton_->setBackgroundImage(image->stretchable(image->size().width / 2, image->size().height / 2),
                                        ui::ControlState::Normal);
    nextButton_->setTitle("下一步", ui::ControlState::Normal);
    nextButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    nextButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    nextButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->next();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(nextButton_);
}

// The identity-card number goes as certNo and the bank-card number as cardNo. The action number
// passed along is what finishLoadData uses to recognise the reply.
void RZVC::next() {
    // The values go as typed: the server checks them.
    WalletRequest::send(WalletRequest::realNameAddress(),
                        platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                 {"realName", CardFormRows::typed(nameCell_)},
                                                 {"certNo", CardFormRows::typed(idCardCell_)},
                                                 {"cardNo", CardFormRows::typed(bankCardCell_)}}),
                        sharedAs<RZVC>(), kRealNameAction);
}

// Must agree with the switch below, whose default case stands for row 2.
int RZVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 3; }

std::shared_ptr<ui::TableViewCell> RZVC::tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    switch (indexPath.row) {
    case 0: return nameCell_;
    case 1: return idCardCell_;
    default: return bankCardCell_;
    }
}

ui::Float RZVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kCellHeight; }

// Clears the row's highlight at once; selecting a row has no other effect here.
void RZVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}

void RZVC::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kRealNameAction) return;
    // A failed reply ends here and leaves the stored authFlag as it was.
    if (!WalletReply::read(data).succeeded()) return;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("authFlag", "00");
    defaults.synchronize();
}
