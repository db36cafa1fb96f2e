#pragma once


#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/chat_db_manager.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/sandbox.h"
#include "platform/store/user_defaults.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/support/sqlite_rows.h"

// A fresh home with a signed-in user "1024", the shared tables set up and a
// remark file shaped like the server's download (text columns).
class ContactsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        signIn("1024");
        ChatDBManager::getChatDBManager().initDB();
    }

    ChatDBManager& db() { return ChatDBManager::getChatDBManager(); }

    static void signIn(const std::string& userid) { platform::UserDefaults::standard().setString("userid", userid); }

    std::string chatStore(const std::string& name) const { return home.file("Library/chatstore/" + name); }

    // Puts a downloaded remark file in place for `userid`, with the rows
    // given as {account, name, remark, group, image} (nullopt stores NULL).
    using RowValues = std::vector<std::optional<std::string>>;
    void downloadRemarkFile(const std::string& userid, const std::vector<RowValues>& rows = {}) {
        writeRemarkFile(chatStore(userid + ".db"), rows);
    }

    // Runs one statement on a file directly; the rows read back as text
    // ("<NULL>" for NULL).
    static std::vector<std::vector<std::string>> exec(const std::string& path, const std::string& sql,
                                                      const RowValues& params = {}) {
        return sqliteRows(path, sql, params);
    }

    std::vector<std::vector<std::string>> remarkRows(const std::string& userid = "1024") {
        return readRemarkFile(chatStore(userid + ".db"));
    }

    SandboxHome home;
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard guard = platform::installLogSink(sink);
};
