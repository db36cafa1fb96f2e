#pragma once

#include "platform/runtime/notification_center.h"

// Application-wide notifications of the shell, posted on
// platform::NotificationCenter::defaultCenter() on the main thread.

// Object: a boolean (Value true after a successful login, false after a
// logout, a failed automatic login, a login from another device or the
// removal of the account). The application delegate is its only observer.
inline constexpr char kLoginStateChangeNotification[] = "loginStateChange";
// No object. The home page refreshes its unread badge on it.
inline constexpr char kRefreshUnreadMessageCountNotification[] = "refreshUnreadMessageCount";
// Object: the one-character WeChat Pay result code.
inline constexpr char kWXPayNotification[] = "WXPayNotification";

// Announces the login state to the application delegate.
inline void postLoginStateChange(bool loggedIn) {
    platform::NotificationCenter::defaultCenter().post(kLoginStateChangeNotification, platform::Value(loggedIn));
}
