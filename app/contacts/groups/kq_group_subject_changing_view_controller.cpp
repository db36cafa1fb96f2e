/*
 * Renames a group ahead of the service's answer: the new name goes into the ext of the group's
 * conversations first, then the request is sent. The values from before the change travel in the
 * request's callback, which does nothing on success and hands them to restoreNames on an error.
 * The text field is filled from the group copy taken at construction, and a rename leaves that
 * copy as it was.
 */
#include "app/contacts/groups/kq_group_subject_changing_view_controller.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/common/model_text.h"
#include "app/common/screen_categories.h"
#include "app/contacts/groups/group_ownership.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/group_manager.h"

namespace {

using platform::Value;

// A conversation's cached name and flag as they were before a rename.
struct CachedName {
    std::shared_ptr<platform::im::Conversation> conversation;
    Value subject;
    Value isPublic;
};

// The old values back, only where the cache still holds the refused name.
void restoreNames(const std::vector<CachedName>& cached, const std::string& refused) {
    for (const auto& entry : cached) {
        Value ext = entry.conversation->ext();
        // Another name here means that something has replaced the refused one since, so the entry
        // is left alone. After a refused "B", an entry that reads "C" by now keeps "C".
        if (!ext.isObject() || modelText(ext, "groupSubject") != refused) continue;
        ext.set("groupSubject", entry.subject);
        ext.set("isPublic", entry.isPublic);
        entry.conversation->setExt(ext);
    }
}

}  // namespace

// isOwner_ is worked out from group_, not from the parameter, which has been moved from by then.
// This relies on group_ being declared before isOwner_ in the class.
KQ_GroupSubjectChangingViewController::KQ_GroupSubjectChangingViewController(platform::im::Group group)
    : group_(std::move(group)), isOwner_(ownsGroup(group_)) {}

void KQ_GroupSubjectChangingViewController::viewDidLoad() {
    GroupTextScreen::viewDidLoad();
    setUpTextScreen(platform::localizedString("title.groupSubjectChanging"), isOwner_);
    textField()->setText(group_.subject);
    textField()->setPlaceholder("Please input group name");
    if (!isOwner_) textField()->setEnabled(false);
}

void KQ_GroupSubjectChangingViewController::saveSubject() {
    auto client = platform::im::Client::shared();
    // The disabled field does not stop a call to this public method, so ownership is checked
    // again.
    if (!isOwner_ || !client) return;
    const std::string subject = textField()->text();

    std::vector<CachedName> cached;
    for (const auto& conversation : client->chat().conversations()) {
        if (!conversation->isGroup() || conversation->chatter() != group_.groupId) continue;
        const Value old = conversation->ext();
        // An ext that is no object is replaced by an empty one to hold the two keys; an existing
        // object keeps its other keys.
        Value ext = old.isObject() ? old : Value::object();
        cached.push_back({conversation, old["groupSubject"], old["isPublic"]});
        ext.set("groupSubject", Value(subject));
        ext.set("isPublic", Value(group_.isPublic()));
        conversation->setExt(ext);
    }

    // The screen has gone back by the answer; the request keeps it for the
    // hint. A refusal (the service checks the owner) undoes the cached name.
    client->groups().changeSubject(
        group_.groupId, subject,
        [self = sharedAs<KQ_GroupSubjectChangingViewController>(), cached = std::move(cached), subject](
            const std::optional<platform::im::Group>&, const platform::im::OptionalError& error) {
            if (!error) return;
            restoreNames(cached, subject);
            HUDCategory::showHint(*self, platform::localizedString("group.setting.fail"));
        });
    back();
}
