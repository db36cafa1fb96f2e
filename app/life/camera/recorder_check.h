#pragma once

#include <memory>
#include <string>

#include "app/life/camera/gk_dvr_obj.h"
#include "platform/runtime/clock.h"

namespace ui {
class ProgressHUD;
class ViewController;
}
class GKSocket;

// One tap's question to a recorder: connect, ask whether the recorder is
// online and, when it is, push the live screen with the open connection.
// Every way it fails (refused, silent for kTimeout, "error", no "svrname",
// a status other than 1, a frame or a break during the check, and later a
// break while watching) ends in one offline alert for the check. A name or
// port the messages cannot carry is refused at once, nothing sent.
//
// Main thread; the socket's callbacks hold the check and the page weakly
// (the page holds its latest check).
class RecorderCheck : public std::enable_shared_from_this<RecorderCheck> {
public:
    static constexpr const char* kWaitNote = "请稍等";
    static constexpr const char* kOfflineTitle = "提示";
    static constexpr const char* kOffline = "设备不在线";
    static constexpr const char* kOfflineButton = "确定";
    static constexpr platform::TimeInterval kTimeout = 10;

    static std::shared_ptr<RecorderCheck> start(const std::shared_ptr<ui::ViewController>& page, std::string host,
                                                std::string port, GKDvrObj dvr);
    ~RecorderCheck();

    bool isChecking() const { return state_ == State::Checking; }
    bool offlineShown() const { return offlineShown_; }
    // The socket of the check (until the live screen takes it).
    const std::shared_ptr<GKSocket>& socket() const { return socket_; }

private:
    enum class State { Checking, Watching, Ended };
    RecorderCheck(std::weak_ptr<ui::ViewController> page, GKDvrObj dvr);
    void begin(const std::string& host, const std::string& port);
    void opened(bool success);
    void deviceAnswered(bool online);
    void offline();
    void hideWaitNote();

    std::weak_ptr<ui::ViewController> page_;
    GKDvrObj dvr_;
    std::shared_ptr<GKSocket> socket_;
    std::shared_ptr<ui::ProgressHUD> waitNote_;
    State state_ = State::Checking;
    bool offlineShown_ = false;
};
