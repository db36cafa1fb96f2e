/*
 * Exercises the saved lists of applications, which are kept per login account, and the conversion
 * of a raw value back into an ApplyEntity. The store tests write through the shared
 * InvitationManager inside a sandboxed home, then read the list back and compare whole records in
 * order. The last test needs no store and calls fromValue directly.
 */
#include "app/contacts/invitation_manager.h"

#include <gtest/gtest.h>

#include "platform/store/user_defaults.h"
#include "tests/support/sandbox_home.h"

namespace {

// An empty group is stored as a present, empty string, not as an absent field. The removal test
// relies on that difference. Fields not set here keep their ApplyEntity defaults.
ApplyEntity apply(std::string applicant, std::string receiver, long long style = 0, std::string group = "",
                  std::string reason = "hi") {
    ApplyEntity e;
    e.applicantUsername = applicant;
    e.receiverUsername = receiver;
    e.style = style;
    e.groupId = group;
    e.groupSubject = group.empty() ? "" : "G";
    e.reason = reason;
    return e;
}

class InvitationManagerTest : public ::testing::Test {
protected:
    SandboxHome home;
    InvitationManager& store = InvitationManager::sharedInstance();
};

TEST_F(InvitationManagerTest, AccountsKeepSeparateListsThatSurviveARestart) {
    EXPECT_EQ(store.applyEmtitiesWithloginUser("me"), std::nullopt);
    ApplyEntity first = apply("a", "me");
    first.applicantNick = std::nullopt;  // absent stays absent
    store.addInvitation(first, "me");
    store.addInvitation(apply("b", "me", 2, "g1", "let me in"), "me");
    store.addInvitation(apply("c", "other"), "other");

    // The reads after this reset must return both records for "me" in insertion order, with the
    // group fields and the absent nickname intact.
    platform::UserDefaults::resetStandard();  // as after a restart
    auto mine = store.applyEmtitiesWithloginUser("me");
    ASSERT_TRUE(mine);
    EXPECT_EQ(*mine, (std::vector<ApplyEntity>{first, apply("b", "me", 2, "g1", "let me in")}));
    EXPECT_EQ(store.applyEmtitiesWithloginUser("other")->size(), 1u);
}

TEST_F(InvitationManagerTest, RemovalTakesTheFirstMatchOnly) {
    store.addInvitation(apply("a", "me"), "me");
    store.addInvitation(apply("a", "me", 0, "", "second"), "me");
    store.addInvitation(apply("b", "me"), "me");

    // The probe's reason equals neither stored reason, so the reason plays no part in matching. Of
    // the two entries from "a" the earlier one goes and "second" stays.
    store.removeInvitation(apply("a", "me", 0, "", "any reason"), "me");
    EXPECT_EQ(*store.applyEmtitiesWithloginUser("me"),
              (std::vector<ApplyEntity>{apply("a", "me", 0, "", "second"), apply("b", "me")}));

    struct Case { const char* why; ApplyEntity probe; };
    ApplyEntity noGroup = apply("b", "me");
    // The stored entry for "b" has an empty groupId while this probe has none, and the two do not
    // count as equal.
    noGroup.groupId = std::nullopt;
    for (const Case& c : {Case{"not stored", apply("z", "me")}, Case{"other group", apply("b", "me", 0, "g")},
                          Case{"absent field never matches", noGroup}}) {
        SCOPED_TRACE(c.why);
        store.removeInvitation(c.probe, "me");
        EXPECT_EQ(store.applyEmtitiesWithloginUser("me")->size(), 2u);
    }
    store.removeInvitation(apply("b", "me"), "me");
    EXPECT_EQ(*store.applyEmtitiesWithloginUser("me"), (std::vector<ApplyEntity>{apply("a", "me", 0, "", "second")}));
}

TEST(ApplyEntityTest, ForeignValuesAreNotRecords) {
    using platform::Value;
    // The first value is no object and the second lacks the "$class" marker, so neither gives a
    // record. The third has the marker but wrongly typed fields, which become absent without
    // rejecting the record.
    EXPECT_EQ(ApplyEntity::fromValue(Value("x")), std::nullopt);
    EXPECT_EQ(ApplyEntity::fromValue(Value::object({{"applicantUsername", "a"}})), std::nullopt);
    auto odd = ApplyEntity::fromValue(Value::object({{"$class", "ApplyEntity"}, {"reason", 5}, {"style", "2"}}));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->reason, std::nullopt);
    EXPECT_EQ(odd->style, std::nullopt);
}

}  // namespace
