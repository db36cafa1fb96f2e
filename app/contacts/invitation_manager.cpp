/*
 * Keeps each account's applications as one array in user defaults. Adding and removing both read
 * the whole list through applyEmtitiesWithloginUser, change that copy and pass it to write, which
 * replaces the stored array. No list is cached between calls.
 */
#include "app/contacts/invitation_manager.h"

#include "platform/store/user_defaults.h"

namespace {

// Two absent fields count as different here, whereas comparing the optionals directly would call
// them equal.
bool sameField(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a && b && *a == *b; }

}  // namespace

InvitationManager& InvitationManager::sharedInstance() {
    static InvitationManager instance;  // thread-safe initialisation
    return instance;
}

void InvitationManager::write(const std::vector<ApplyEntity>& list, const std::string& loginUser) {
    platform::Value array = platform::Value::array();
    for (const auto& entity : list) array.push(entity.toValue());
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(loginUser, std::move(array));
    // Pending applications must survive a restart or a crash.
    defaults.synchronize();
}

void InvitationManager::addInvitation(const ApplyEntity& entity, const std::string& loginUser) {
    auto list = applyEmtitiesWithloginUser(loginUser).value_or(std::vector<ApplyEntity>{});
    list.push_back(entity);
    write(list, loginUser);
}

void InvitationManager::removeInvitation(const ApplyEntity& entity, const std::string& loginUser) {
    auto list = applyEmtitiesWithloginUser(loginUser).value_or(std::vector<ApplyEntity>{});
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (sameField(it->applicantUsername, entity.applicantUsername) && sameField(it->groupId, entity.groupId) &&
            sameField(it->receiverUsername, entity.receiverUsername)) {
            list.erase(it);
            // Stops at the first match, so a duplicate stays stored; going on would also use an
            // iterator that erase has invalidated.
            break;
        }
    }
    write(list, loginUser);
}

std::optional<std::vector<ApplyEntity>> InvitationManager::applyEmtitiesWithloginUser(const std::string& loginUser) {
    platform::Value stored = platform::UserDefaults::standard().object(loginUser);
    if (stored.isAbsent()) return std::nullopt;
    std::vector<ApplyEntity> list;
    // Items that are no archived application are skipped, and so disappear from the store at the
    // next write.
    for (const auto& item : stored.items())
        if (auto entity = ApplyEntity::fromValue(item)) list.push_back(std::move(*entity));
    return list;
}
