#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/group_manager.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/contacts/people_fixture.h"

// The people fixture with groups on the test's hub: made by the signed-in
// user "10001" or by a peer, with members invited at once.
class GroupSettingsTest : public PeopleTest {
protected:
    platform::im::Group makeGroup(const std::shared_ptr<platform::im::Client>& owner, const std::string& subject,
                                  const std::vector<std::string>& invitees,
                                  platform::im::GroupStyle style = platform::im::GroupStyle::PrivateOnlyOwnerInvite) {
        for (const auto& name : invitees)
            if (name != kMe) peer(name);
        std::optional<platform::im::Group> made;
        bool done = false;
        owner->groups().createGroup(subject, "", invitees, "", {.style = style, .maxUsers = 200},
                                    [&](const std::optional<platform::im::Group>& g, const platform::im::OptionalError&) {
                                        made = g;
                                        done = true;
                                    });
        runUntil([&] { return done; }, 5);
        EXPECT_TRUE(made);
        refreshGroups();
        return made.value_or(platform::im::Group{});
    }
    // The signed-in user's groups as the service has them now.
    void refreshGroups() {
        bool done = false;
        client->groups().fetchMyGroups([&](const auto&, const auto&) { done = true; });
        runUntil([&] { return done; }, 5);
        runUntilIdle();
    }
    platform::im::Group known(const std::string& groupId) { return client->groups().groupWithId(groupId); }

    void open(const std::shared_ptr<ui::ViewController>& screen) {
        push(screen);
        runUntilIdle();
        driver.runLayout();
    }
    // Lets messaging answers and city replies arrive.
    void answer() {
        runUntilIdle();
        settle();
        advance(0.5);
        driver.runLayout();
    }
    // The transient hint or progress text on screen, if any.
    bool shows(const std::string& text) { return driver.findByText(text) != nullptr; }
};
