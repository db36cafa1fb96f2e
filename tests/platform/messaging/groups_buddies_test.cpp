/*
 * Exercises group membership and buddy relations between several signed-in clients sharing one
 * hub. A client makes a request, runUntilIdle lets the service answer and notify the others, and
 * the test then compares three views: the requester's result, the events logged by the other
 * clients, and the group as the hub holds it. Refusals are checked against the hub too, so a
 * request that reported an error but still changed something would be noticed.
 */
#include "tests/platform/messaging/messaging_fixture.h"

namespace {

// Holds the answer to one group request. The error starts out as a placeholder with code -1, so a
// request that is never answered fails a test expecting success. Tests that need a particular
// refusal therefore compare the error code as well.
struct GroupResult {
    std::optional<im::Group> group;
    im::OptionalError error = im::Error{-1, "no answer"};
    im::GroupManager::GroupCompletion callback() {
        // The callback writes through this, so the object must stay alive and in place until the
        // request has been answered. Declare one result per request when several are in flight
        // together.
        return [this](const std::optional<im::Group>& g, const im::OptionalError& e) {
            group = g;
            error = e;
        };
    }
};

}  // namespace

class GroupTest : public MessagingTest {
protected:
    // Creates a group and waits until the service is idle, so r outlives its callback and the
    // invitations have already been delivered on return. A failure is recorded as a test failure
    // and yields an empty Group, leaving the caller to stop if it needs the id.
    im::Group create(const std::shared_ptr<im::Client>& owner, const std::string& subject, im::GroupStyle style,
                     std::vector<std::string> invitees = {}) {
        GroupResult r;
        owner->groups().createGroup(subject, "about " + subject, invitees, "welcome", {style, 200}, r.callback());
        runUntilIdle();
        EXPECT_FALSE(r.error);
        return r.group.value_or(im::Group{});
    }
};

TEST_F(GroupTest, OnlyTheOwnerRenamesOrRemoves) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    auto g = create(alice, "Friends", im::GroupStyle::PrivateOnlyOwnerInvite, {"bob"});
    ASSERT_FALSE(g.groupId.empty());
    // The invitee is an occupant straight away, without having accepted anything, and the owner is
    // listed first.
    EXPECT_EQ(g.occupants, (std::vector<std::string>{"alice", "bob"}));
    ASSERT_EQ(bobLog->groupEvents.size(), 1u);
    EXPECT_EQ(bobLog->groupEvents[0], "invited:" + g.groupId + ":alice:welcome");
    EXPECT_EQ(bob->groups().groupList().size(), 1u);

    // Three requests from a member who is not the owner, sent together and settled by one idle
    // run. Each has its own result, so one answer cannot hide another.
    GroupResult rename;
    bob->groups().changeSubject(g.groupId, "Mine now", rename.callback());
    GroupResult kick;
    bob->groups().removeOccupants(g.groupId, {"alice"}, kick.callback());
    GroupResult invite;
    bob->groups().addOccupants(g.groupId, {"carol"}, "", invite.callback());
    runUntilIdle();
    for (auto* r : {&rename, &kick, &invite}) {
        ASSERT_TRUE(r->error);
        EXPECT_TRUE(r->error->is(im::ErrorCode::PermissionDenied));
    }
    // Read from the hub, not from a client's copy, to show that the refused requests changed
    // nothing: still two occupants and the old subject.
    EXPECT_EQ(hub->group(g.groupId)->subject, "Friends");
    EXPECT_EQ(hub->group(g.groupId)->occupants.size(), 2u);

    GroupResult ownerRename;
    alice->groups().changeSubject(g.groupId, "Best friends", ownerRename.callback());
    runUntilIdle();
    EXPECT_FALSE(ownerRename.error);
    // The rename reaches bob twice over, as an update event and as a changed entry in his own
    // group list.
    ASSERT_FALSE(bobLog->groupUpdates.empty());
    EXPECT_EQ(bobLog->groupUpdates.back().subject, "Best friends");
    EXPECT_EQ(bob->groups().groupWithId(g.groupId).subject, "Best friends");
}

TEST_F(GroupTest, OpenGroupsAreJoinedAndOthersTakeApplications) {
    auto carol = signIn("carol");
    auto dave = signIn("dave");
    auto erin = signIn("erin");
    auto carolLog = watch(carol);
    auto daveLog = watch(dave);
    auto erinLog = watch(erin);
    auto open = create(carol, "Open", im::GroupStyle::PublicOpenJoin);
    auto closed = create(carol, "Closed", im::GroupStyle::PublicJoinNeedApproval);
    create(carol, "Private", im::GroupStyle::PrivateMemberCanInvite);

    std::vector<im::Group> publicGroups;
    dave->groups().fetchPublicGroups([&](const std::vector<im::Group>& l, const im::OptionalError&) { publicGroups = l; });
    runUntilIdle();
    // Three groups exist but only the two public ones are listed; the private one stays out.
    EXPECT_EQ(publicGroups.size(), 2u);

    // Only the first request suits its group's style. Joining needs an open group and applying
    // needs one with approval, so the other two are refused.
    GroupResult joined, joinClosed, applyOpen;
    dave->groups().joinPublicGroup(open.groupId, joined.callback());
    dave->groups().joinPublicGroup(closed.groupId, joinClosed.callback());
    dave->groups().applyToJoinPublicGroup(open.groupId, "Open", "let me", applyOpen.callback());
    runUntilIdle();
    EXPECT_FALSE(joined.error);
    EXPECT_TRUE(joined.group->hasOccupant("dave"));
    ASSERT_TRUE(joinClosed.error);
    EXPECT_TRUE(joinClosed.error->is(im::ErrorCode::PermissionDenied));
    ASSERT_TRUE(applyOpen.error);
    // One group, the open one: neither refused request added an entry.
    EXPECT_EQ(dave->groups().groupList().size(), 1u);

    GroupResult applied;
    dave->groups().applyToJoinPublicGroup(closed.groupId, "Closed", "please", applied.callback());
    runUntilIdle();
    // Success here means that the application was delivered. Dave is not an occupant until the
    // owner accepts.
    EXPECT_FALSE(applied.error);
    EXPECT_FALSE(hub->group(closed.groupId)->hasOccupant("dave"));
    ASSERT_FALSE(carolLog->groupEvents.empty());
    EXPECT_EQ(carolLog->groupEvents.back(), "application:" + closed.groupId + ":Closed:dave:please");

    // Only the owner answers, and only an application that was made.
    auto notOwner = dave->groups().acceptApplication(closed.groupId, "Closed", "dave");
    ASSERT_TRUE(notOwner);
    EXPECT_TRUE(notOwner->is(im::ErrorCode::PermissionDenied));
    // Erin is signed in but has not applied, so the owner gets NotFound where dave got
    // PermissionDenied. Both errors are returned directly, without a completion.
    auto noApplication = carol->groups().acceptApplication(closed.groupId, "Closed", "erin");
    ASSERT_TRUE(noApplication);
    EXPECT_TRUE(noApplication->is(im::ErrorCode::NotFound));

    EXPECT_FALSE(carol->groups().acceptApplication(closed.groupId, "Closed", "dave"));
    runUntilIdle();
    EXPECT_TRUE(hub->group(closed.groupId)->hasOccupant("dave"));
    EXPECT_EQ(daveLog->groupEvents.back(), "joinAccepted:" + closed.groupId + ":Closed");
    // The open group joined earlier plus the one just approved.
    EXPECT_EQ(dave->groups().groupList().size(), 2u);

    GroupResult erinApplied;
    // An application with an empty message is still accepted for delivery.
    erin->groups().applyToJoinPublicGroup(closed.groupId, "Closed", "", erinApplied.callback());
    runUntilIdle();
    EXPECT_FALSE(carol->groups().rejectApplication(closed.groupId, "Closed", "erin", "full up"));
    runUntilIdle();
    // The refusal carries the owner's reason to the applicant, where the acceptance event carried
    // the subject.
    EXPECT_EQ(erinLog->groupEvents.back(), "joinRefused:" + closed.groupId + ":full up");
    EXPECT_FALSE(hub->group(closed.groupId)->hasOccupant("erin"));
}

TEST_F(GroupTest, MembersLeaveOwnersDestroyAndBansKeepPeopleOut) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto carol = signIn("carol");
    auto bobLog = watch(bob);
    auto carolLog = watch(carol);
    auto g = create(alice, "Club", im::GroupStyle::PublicOpenJoin, {"bob", "carol"});
    sendText(alice, g.groupId, "hello all", {}, true);
    EXPECT_EQ(bobLog->count("message"), 1);
    // In a group message the conversation is the group's id, so the person who wrote it has to be
    // read from the group sender name.
    EXPECT_EQ(bobLog->received[0]->groupSenderName(), "alice");
    EXPECT_EQ(bobLog->received[0]->conversationChatter(), g.groupId);
    EXPECT_FALSE(bob->chat().sendReadAck(bobLog->received[0]));  // group messages are not acknowledged

    GroupResult banned;
    alice->groups().blockOccupants(g.groupId, {"bob"}, banned.callback());
    runUntilIdle();
    EXPECT_FALSE(banned.error);
    EXPECT_EQ(banned.group->bans, std::vector<std::string>{"bob"});
    // The last field tells why the group was left: 1 after a ban, and 2 below when the group is
    // destroyed.
    EXPECT_EQ(bobLog->groupEvents.back(), "left:" + g.groupId + ":1");
    EXPECT_TRUE(bob->groups().groupList().empty());
    GroupResult rejoin;
    // The style lets people join without approval, so the ban is what keeps bob out.
    bob->groups().joinPublicGroup(g.groupId, rejoin.callback());
    runUntilIdle();
    ASSERT_TRUE(rejoin.error);

    std::optional<im::GroupLeaveReason> ownerLeave;
    im::OptionalError ownerError;
    alice->groups().leaveGroup(g.groupId, [&](const std::optional<im::Group>&, im::GroupLeaveReason r, const im::OptionalError& e) {
        ownerLeave = r;
        ownerError = e;
    });
    runUntilIdle();
    ASSERT_TRUE(ownerError);  // the owner destroys instead

    // Starts as an error so that a completion that never runs fails the check below.
    im::OptionalError destroyed = im::Error{-1, ""};
    alice->groups().destroyGroup(g.groupId, [&](const std::optional<im::Group>&, im::GroupLeaveReason, const im::OptionalError& e) {
        destroyed = e;
    });
    runUntilIdle();
    EXPECT_FALSE(destroyed);
    // Carol, an ordinary member, is told that the group is gone, while the hub no longer finds it
    // and the owner's own list is empty.
    EXPECT_EQ(carolLog->groupEvents.back(), "left:" + g.groupId + ":2");
    EXPECT_FALSE(hub->group(g.groupId));
    EXPECT_TRUE(alice->groups().groupList().empty());
}

TEST_F(MessagingTest, FriendRequestsAreAnsweredAndBlockingSilencesASender) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto carol = signIn("carol");
    auto aliceLog = watch(alice);
    auto bobLog = watch(bob);
    auto carolLog = watch(carol);

    EXPECT_FALSE(alice->buddies().sendBuddyRequest("bob", "be my friend"));
    runUntilIdle();
    ASSERT_EQ(bobLog->buddyRequests.size(), 1u);
    EXPECT_EQ(bobLog->buddyRequests[0], "alice:be my friend");
    // The person asked appears in the requester's list before answering, marked as pending and not
    // followed.
    auto pending = alice->buddies().buddyList();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].followState, im::FollowState::NotFollowed);
    EXPECT_TRUE(pending[0].isPendingApproval);

    // Carol exists but has sent bob nothing yet, so accepting her returns an error. Only a request
    // that was made can be accepted.
    EXPECT_TRUE(bob->buddies().acceptBuddyRequest("carol"));  // no such request
    EXPECT_FALSE(bob->buddies().acceptBuddyRequest("alice"));
    runUntilIdle();
    EXPECT_EQ(aliceLog->count("acceptedBy:bob"), 1);
    ASSERT_EQ(alice->buddies().buddyList().size(), 1u);
    EXPECT_EQ(alice->buddies().buddyList()[0].followState, im::FollowState::Both);
    std::vector<im::Buddy> fetched;
    bob->buddies().fetchBuddyList([&](const std::vector<im::Buddy>& l, const im::OptionalError&) { fetched = l; });
    runUntilIdle();
    // Accepting makes the relation mutual: bob's list holds alice as Both and not pending, though
    // he never sent a request himself.
    EXPECT_EQ(fetched, (std::vector<im::Buddy>{{"alice", im::FollowState::Both, false}}));

    EXPECT_FALSE(carol->buddies().sendBuddyRequest("bob", ""));
    runUntilIdle();
    EXPECT_FALSE(bob->buddies().rejectBuddyRequest("carol", "no"));
    runUntilIdle();
    EXPECT_EQ(carolLog->count("rejectedBy:bob"), 1);
    // A rejection also clears the pending entry from the requester's list.
    EXPECT_TRUE(carol->buddies().buddyList().empty());

    EXPECT_FALSE(bob->buddies().removeBuddy("alice", true));
    runUntilIdle();
    EXPECT_EQ(aliceLog->count("removedBy:bob"), 1);
    // Removal by bob takes him off alice's list too, without any action on her side.
    EXPECT_TRUE(alice->buddies().buddyList().empty());

    im::OptionalError blocked = im::Error{-1, ""};
    alice->buddies().blockBuddy("carol", 0, [&](const im::OptionalError& e) { blocked = e; });
    runUntilIdle();
    EXPECT_FALSE(blocked);
    EXPECT_EQ(alice->buddies().blockedList(), std::vector<std::string>{"carol"});
    // Carol is not on alice's buddy list, so messages do not depend on friendship; the block alone
    // stops this one.
    sendText(carol, "alice", "hear me");
    EXPECT_EQ(aliceLog->count("message"), 0);
    EXPECT_FALSE(alice->buddies().unblockBuddy("carol"));
    EXPECT_TRUE(alice->buddies().fetchBlockedList().first.empty());
    sendText(carol, "alice", "now?");
    // The count is 1, not 2: the message sent during the block is discarded and does not turn up
    // after unblocking.
    EXPECT_EQ(aliceLog->count("message"), 1);
}

// Who may invite, remove and destroy, by role and style: the service refuses
// the others with PermissionDenied, whatever a screen offers.
TEST_F(GroupTest, InvitingRemovingAndDestroyingByRoleAndStyle) {
    auto owner = signIn("olga");
    auto member = signIn("mark");
    auto outsider = signIn("otto");
    signIn("nina");
    // Inviting by an ordinary member is the one permission that varies with the style. Removing
    // and destroying have the same expected outcome in every row, so they need no column.
    struct Case {
        im::GroupStyle style;
        bool memberInvites;
    };
    const Case cases[] = {
        {im::GroupStyle::PrivateOnlyOwnerInvite, false},
        {im::GroupStyle::PrivateMemberCanInvite, true},
        {im::GroupStyle::PublicJoinNeedApproval, false},
        {im::GroupStyle::PublicOpenJoin, false},
    };
    for (const auto& c : cases) {
        // Adds the style's number to a failure message, since the same checks run for each row.
        SCOPED_TRACE(static_cast<int>(c.style));
        // Each row gets a fresh group and destroys it at the end, so membership from one style
        // cannot affect the next.
        auto g = create(owner, "g", c.style, {"mark"});
        // Makes one request and waits for its answer before returning, which keeps r alive for the
        // callback that refers to it. An empty result means the request was allowed.
        const auto attempt = [&](const std::shared_ptr<im::Client>& who, auto call) {
            GroupResult r;
            call(who, g.groupId, r);
            runUntilIdle();
            return r.error;
        };
        auto invite = [](const std::shared_ptr<im::Client>& who, const std::string& id, GroupResult& r) {
            who->groups().addOccupants(id, {"nina"}, "", r.callback());
        };
        auto remove = [](const std::shared_ptr<im::Client>& who, const std::string& id, GroupResult& r) {
            // The list includes the owner herself. When she makes this call it still succeeds, and
            // she can destroy the group afterwards.
            who->groups().removeOccupants(id, {"olga", "mark"}, r.callback());
        };
        auto destroy = [](const std::shared_ptr<im::Client>& who, const std::string& id, GroupResult& r) {
            // destroyGroup reports a leave reason as well, so its completion has a different shape
            // from GroupResult's callback and is copied across by hand.
            who->groups().destroyGroup(id, [&r](const std::optional<im::Group>& group, im::GroupLeaveReason,
                                                const im::OptionalError& e) {
                r.group = group;
                r.error = e;
            });
        };
        // The refusals come first, while mark is still a member. If one of these removals took
        // effect, his invitation below would no longer test a member's rights.
        for (const auto& who : {member, outsider}) {
            auto removed = attempt(who, remove);
            ASSERT_TRUE(removed);
            EXPECT_TRUE(removed->is(im::ErrorCode::PermissionDenied));
            auto destroyed = attempt(who, destroy);
            ASSERT_TRUE(destroyed);
            EXPECT_TRUE(destroyed->is(im::ErrorCode::PermissionDenied));
        }
        auto outsiderInvite = attempt(outsider, invite);
        ASSERT_TRUE(outsiderInvite);
        EXPECT_TRUE(outsiderInvite->is(im::ErrorCode::PermissionDenied));
        auto memberInvite = attempt(member, invite);
        // No error means that the invitation was allowed, so the negation is compared with the
        // expected permission: for PrivateMemberCanInvite both sides are true, for the other
        // styles both are false.
        EXPECT_EQ(!memberInvite, c.memberInvites);
        if (memberInvite) {
            EXPECT_TRUE(memberInvite->is(im::ErrorCode::PermissionDenied));
        }
        // The outsider's invitation was refused, so nina can only be in the group through mark's.
        EXPECT_EQ(hub->group(g.groupId)->hasOccupant("nina"), c.memberInvites);
        EXPECT_TRUE(hub->group(g.groupId)->hasOccupant("mark"));
        // The owner may do all three.
        EXPECT_FALSE(attempt(owner, remove));
        EXPECT_FALSE(hub->group(g.groupId)->hasOccupant("mark"));
        // Destroying comes last because the removal and its check need the group to exist.
        EXPECT_FALSE(attempt(owner, destroy));
        EXPECT_FALSE(hub->group(g.groupId));
    }
}
