/*
 * Keeps the list in memory in step with two stores: InvitationManager for pending applications and
 * ChatDBManager for handled requests. addNewApply edits the list in place,
 * loadDataSourceFromLocalDB rebuilds it from both stores, and removeEntry finishes with such a
 * rebuild. reloadData announces changes to the handler and to the table, and either may be unset.
 */
#include "app/contacts/kq_apply_view_controller.h"

#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/client.h"

namespace {

// A dictionary value as text; absent stays absent.
std::optional<std::string> textOf(const platform::Value& value) {
    if (value.isAbsent()) return std::nullopt;
    return value.stringValue();
}

std::string nonEmptyOrBlank(const platform::Value& value) {
    return value.isAbsent() ? std::string() : value.stringValue();
}

}  // namespace

std::shared_ptr<KQ_ApplyViewController> KQ_ApplyViewController::shareController() {
    static auto instance = std::make_shared<KQ_ApplyViewController>();
    return instance;
}

std::string KQ_ApplyViewController::loginAccount() const {
    if (accountProvider_) return accountProvider_();
    return platform::im::Client::shared()->account().currentUsername();
}

void KQ_ApplyViewController::reloadData() {
    if (reload_) reload_();
    if (tableView_) tableView_->reloadData();
}

void KQ_ApplyViewController::addNewApply(const platform::Value& dict) {
    if (!dict.isObject() || dict.count() == 0) return;
    std::string applicant = dict["username"].isAbsent() ? std::string() : dict["username"].stringValue();
    if (applicant.empty()) return;
    long long style = dict["applyStyle"].integerValue();

    // Runs from the back so that erasing entry i leaves the indexes still to visit unchanged.
    // Handled requests lie behind the pending ones, so all of them have been checked before a
    // pending match ends the loop.
    for (std::size_t i = dataSource_.size(); i-- > 0;) {
        if (auto handled = std::get_if<NotiDBModel>(&dataSource_[i])) {
            if (handled->useraccount == applicant) {
                ChatDBManager::getChatDBManager().deleteNotiByUserAccount(handled->useraccount);
                dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }
        auto& pending = std::get<ApplyEntity>(dataSource_[i]);
        // A pending entry without a style counts as a friend application, style 0.
        if (pending.style.value_or(0) != style || pending.applicantUsername != applicant) continue;
        // A matching group application does not absorb the new one; the search ends and another
        // entry is added below.
        if (style != 0) break;
        pending.reason = textOf(dict["applyMessage"]);
        Entry moved = std::move(dataSource_[i]);
        dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(i));
        dataSource_.insert(dataSource_.begin(), std::move(moved));
        reloadData();
        return;
    }

    ApplyEntity entity;
    entity.applicantUsername = applicant;
    // A style that is no number stays absent in the record instead of being stored as 0.
    if (dict["applyStyle"].isNumber()) entity.style = style;
    entity.reason = textOf(dict["applyMessage"]);
    std::string account = loginAccount();
    entity.receiverUsername = account;
    entity.groupId = nonEmptyOrBlank(dict["groupId"]);
    entity.groupSubject = nonEmptyOrBlank(dict["groupname"]);
    // Stored before the insert below, which moves the entity away. The store appends while the
    // list puts it in front, so its position changes at the next load from the stores.
    InvitationManager::sharedInstance().addInvitation(entity, account);
    dataSource_.insert(dataSource_.begin(), std::move(entity));
    reloadData();
}

void KQ_ApplyViewController::loadDataSourceFromLocalDB() {
    dataSource_.clear();
    std::string account = loginAccount();
    if (account.empty()) return;
    if (auto stored = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(account))
        for (auto& entity : *stored) dataSource_.emplace_back(std::move(entity));
    if (auto handled = ChatDBManager::getChatDBManager().getNotiAllList(UserUtils::userInfo().userid))
        for (auto& row : *handled) dataSource_.emplace_back(std::move(row));
    reloadData();
}

void KQ_ApplyViewController::clear() {
    dataSource_.clear();
    reloadData();
}

void KQ_ApplyViewController::removeEntry(std::size_t index) {
    if (index >= dataSource_.size()) return;
    // Taken out before the erase because removeInvitation still needs its fields.
    Entry entry = std::move(dataSource_[index]);
    dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(index));
    if (auto pending = std::get_if<ApplyEntity>(&entry))
        InvitationManager::sharedInstance().removeInvitation(*pending, loginAccount());
    // The list is rebuilt here, so indexes and references a caller took earlier no longer hold.
    loadDataSourceFromLocalDB();
}
