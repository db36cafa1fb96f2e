/*
 * Puts a message home on top of a root screen in a navigation stack and replaces the app's screen
 * factories with ones that build a named stub and keep it. A test prepares its data, calls
 * openHome, drives the table, then reads lastOpened to see which screen was asked for and with
 * what details. table and row go through home_, so openHome has to run before them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/conversations/kq_v_message_view_controller.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/chat/conversations/conversations_fixture.h"

// The message home pushed on a navigation stack as the frame does, with
// recording factories for the screens it opens.
class MessageHomeTest : public ConversationsTest {
protected:
    struct Opened : ui::ViewController {
        std::string name;
        ScreenOpeners::ChatOpening chat;
    };

    void SetUp() override {
        ConversationsTest::SetUp();
        auto& o = ScreenOpeners::shared();
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& opening) { return record("chat", opening); };
        o.contactCard = [this](const std::string& username, bool) { return record("card " + username); };
        o.newFriends = [this] { return record("newFriends"); };
        o.addFriend = [this] { return record("addFriend"); };
        // The delegate is held weakly, so the fixture can compare it with the home without keeping
        // the home alive.
        o.contacts = [this](std::weak_ptr<KQ_ContactsViewControllerDelegate> delegate) {
            contactsDelegate = delegate;
            return record("contacts");
        };
    }
    void TearDown() override {
        // The window lets go of the stack before the fixture drops its own references, and both
        // happen before the base teardown.
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        home_.reset();
        opened.clear();
        ConversationsTest::TearDown();
    }

    // The caller and opened share one object, so a test inspects the very screen that was pushed.
    // Without a chat argument the opening keeps its default values.
    std::shared_ptr<ui::ViewController> record(std::string name, ScreenOpeners::ChatOpening chat = {}) {
        auto screen = std::make_shared<Opened>();
        screen->name = std::move(name);
        screen->chat = std::move(chat);
        opened.push_back(screen);
        return screen;
    }

    // Opens a new message home on top of a root screen.
    std::shared_ptr<KQ_VMessageViewController> openHome() {
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        home_ = std::make_shared<KQ_VMessageViewController>();
        navigation->pushViewController(home_, false);
        runUntilIdle();
        return home_;
    }
    std::shared_ptr<ui::TableView> table() { return home_->tableView(); }
    // The cell of conversation row `row` (section 2), scrolled into view.
    std::shared_ptr<ChatListCell> row(int row) {
        // Gives null when the table has no ChatListCell at that row. Layout is run by hand so that
        // whatever the cell sets during layout is current before a test reads it.
        const ui::IndexPath path(2, row);
        table()->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
        auto cell = std::dynamic_pointer_cast<ChatListCell>(table()->cellForRowAtIndexPath(path));
        if (cell) cell->layoutSubviews();
        return cell;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < table()->numberOfRowsInSection(2); ++i)
            if (auto cell = row(i)) out.push_back(cell->name());
        return out;
    }
    std::shared_ptr<Opened> lastOpened() const { return opened.empty() ? nullptr : opened.back(); }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KQ_VMessageViewController> home_;
    std::vector<std::shared_ptr<Opened>> opened;
    std::weak_ptr<KQ_ContactsViewControllerDelegate> contactsDelegate;
};
