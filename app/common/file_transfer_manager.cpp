/*
 * Sends files as multipart posts and reports their progress and outcome to a delegate. The static
 * entry points go through one shared manager to start(), which builds the request, hands it to the
 * HTTP client and lists a record of it in requestArray_. That list decides who still gets reports:
 * the client's callbacks hold the record weakly and do nothing once it has left the list. An
 * upload ends through requestFinished or requestFailed, both of which report first and then call
 * finish(), or through removeDelegate or removeUpload, which drop it without a report.
 */
#include "app/common/file_transfer_manager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/common/whole_number.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/runtime/run_loop.h"

// The state of one upload, owned by requestArray_; callbacks lock it for the length of one event,
// so it outlives its removal from the list during that event.
struct FileTransferManager::UploadRequest {
    std::weak_ptr<FileTransferManagerDelegate> delegate;
    const FileTransferManagerDelegate* delegateAddress = nullptr;  // for removeDelegate, also once expired
    platform::Value key;
    platform::HttpTask task;
    // Gathers the reply chunk by chunk and is parsed only when the transfer has finished with
    // status 200.
    std::string body;
    // Stays -1 while the reply's length is unknown; downFile is reported only for a length above
    // 0.
    long long expectedLength = -1;
    long long receivedLength = 0;

    // Detached requests report to nobody.
    void detach() {
        delegate.reset();
        delegateAddress = nullptr;
    }
};

namespace {

// An empty file gives an empty string, which is not the same as nullopt for a file that can't be
// opened or read.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

// The picture sent when an upload comes without data.
std::optional<std::string> placeholderPicture() {
    auto path = platform::Bundle::main().pathForResource("bk1", "png");
    if (!path) return std::nullopt;
    return readFile(*path);
}

// "result" 0 gives the stored file's "path"; any other result, a missing or
// malformed one (false, "0abc"), or a body that is not a JSON object gives none.
std::optional<std::string> pathFromReply(const std::string& body) {
    std::optional<platform::Value> reply = platform::Value::parseJSON(body);
    if (!reply || !reply->isObject()) return std::nullopt;
    // A result that can't be read counts as 1, so it is refused like any other non-zero one.
    if (wholeNumber((*reply)["result"]).value_or(1) != 0) return std::nullopt;
    const platform::Value& path = (*reply)["path"];
    // A numeric path is accepted as its text; with any other type the reply gives no path even
    // when its result is 0.
    if (path.isString() || path.isNumber()) return path.stringValue();
    return std::nullopt;
}

// Response headers for the log, without the session cookie.
std::string describeHeaders(const platform::HttpHeaders& headers) {
    platform::Value dict = platform::Value::object();
    for (const auto& header : headers) {
        // HTTP header names ignore case, so "set-cookie" has to be masked as well.
        bool cookie = platform::equalsIgnoringCase(header.name, "Set-Cookie");
        dict.set(header.name, cookie ? std::string("***") : header.value);
    }
    return dict.description();
}

}  // namespace

FileTransferManager& FileTransferManager::shared() {
    // Built on first use and kept until the program exits, which is why the callbacks in start()
    // can capture the plain this pointer.
    static FileTransferManager manager;
    return manager;
}

bool FileTransferManager::fileUpload(std::optional<platform::Bytes> data,
                                     std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key) {
    return shared().upload(std::move(data), std::move(delegate), std::move(key));
}

bool FileTransferManager::uploadHotNewsImage(std::optional<platform::Bytes> data,
                                             std::weak_ptr<FileTransferManagerDelegate> delegate,
                                             platform::Value key) {
    return shared().uploadHotNews(std::move(data), std::move(delegate), std::move(key));
}

bool FileTransferManager::fileMp3Upload(std::optional<platform::Bytes> data,
                                        std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key) {
    return shared().uploadMp3(std::move(data), std::move(delegate), std::move(key));
}

bool FileTransferManager::fileDownload(const std::string& address, const std::string& savePath,
                                       std::weak_ptr<FileTransferManagerDelegate> delegate,
                                       const platform::Value& key) {
    return shared().download(address, savePath, std::move(delegate), key);
}

void FileTransferManager::removeDelegate(const FileTransferManagerDelegate* delegate) {
    if (!delegate) return;
    auto& list = shared().requestArray_;
    // Runs from the back, since an erase shifts only the entries behind it: with three entries it
    // visits 2, 1 and 0, whichever of them go.
    for (auto it = list.size(); it-- > 0;) {
        // Compares the stored address because the weak pointer no longer locks when the call comes
        // from the delegate's destructor.
        if (list[it]->delegateAddress != delegate) continue;
        // This copy keeps the record alive after the erase, for the detach below.
        auto request = list[it];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(it));
        // Left running, as nobody hears of it any more.
        request->detach();
    }
}

void FileTransferManager::removeUpload(const platform::Value& key) {
    auto& list = shared().requestArray_;
    // Matches are taken out of the list first and cancelled after the loop, so a callback set off
    // by cancel() finds them gone and can't disturb the iteration. Keys need not be unique; all
    // uploads with an equal key go.
    std::vector<std::shared_ptr<UploadRequest>> cancelled;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->key == key) {
            cancelled.push_back(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& request : cancelled) {
        request->detach();
        request->task.cancel();
    }
}

// The three kinds of upload differ only in the operation, file name and content type they give to
// start().
bool FileTransferManager::upload(std::optional<platform::Bytes> data,
                                 std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key) {
    return start("upload.do", "image.png", "image/png", std::move(data), std::move(delegate), std::move(key));
}

bool FileTransferManager::uploadHotNews(std::optional<platform::Bytes> data,
                                        std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key) {
    return start("hotNewsUpload.do", "image.png", "image/png", std::move(data), std::move(delegate), std::move(key));
}

bool FileTransferManager::uploadMp3(std::optional<platform::Bytes> data,
                                    std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key) {
    return start("upload.do", "record.amr", "video/amr", std::move(data), std::move(delegate), std::move(key));
}

bool FileTransferManager::download(const std::string&, const std::string&,
                                   std::weak_ptr<FileTransferManagerDelegate>, const platform::Value&) {
    return true;
}

bool FileTransferManager::start(std::string_view operation, std::string_view filename, std::string_view contentType,
                                std::optional<platform::Bytes> data,
                                std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key) {
    std::string base = platform::Settings::shared().string("cityServerBase");
    if (base.empty()) {
        platform::logError("FileTransferManager: no city server address (cityServerBase)");
        return false;
    }
    std::string content;
    // Tests whether data was given, not whether it has content: an empty buffer is sent as an
    // empty file, without the placeholder.
    if (data) {
        content.assign(data->begin(), data->end());
    } else if (auto picture = placeholderPicture()) {
        content = std::move(*picture);
    } else {
        platform::logError("FileTransferManager: nothing to upload and no bk1.png in the bundle");
        return false;
    }

    platform::MultipartPart part;
    part.name = "file";
    part.filename = std::string(filename);
    part.contentType = std::string(contentType);
    part.data = std::move(content);
    platform::HttpRequest request = platform::HttpRequest::postMultipart(base + "/" + std::string(operation), {part});
    // With redirects off, a 302 reply is not followed; like any status other than 200, it is
    // reported as a failure.
    request.followRedirects = false;
    request.transport.reuseConnection = false;
    request.timeoutSeconds = kTimeoutSeconds;

    auto upload = std::make_shared<UploadRequest>();
    // Taken before the delegate is moved away on the next line. Without a live delegate the
    // address stays null, and the upload still runs, reporting to nobody.
    if (auto held = delegate.lock()) upload->delegateAddress = held.get();
    upload->delegate = std::move(delegate);
    upload->key = std::move(key);
    // The record holds the task, so callbacks owning the record could form a cycle that never
    // frees it.
    std::weak_ptr<UploadRequest> weak = upload;

    request.onUploadProgress = [this, weak](double fraction) {
        auto r = weak.lock();
        if (!r || !isRunning(r)) return;
        if (auto d = r->delegate.lock()) d->uploadFile(r->key, fraction);
    };

    platform::HttpStreamCallbacks callbacks;
    callbacks.onResponse = [this, weak](const platform::HttpResponse& head) {
        auto r = weak.lock();
        if (!r || !isRunning(r)) return;
        platform::logDebug("didReceiveResponseHeaders:" + describeHeaders(head.headers));
        if (auto length = head.header("Content-Length")) {
            try {
                // Text that is no number, or one too large for long long, throws and leaves the
                // length unknown, which costs only the download progress.
                r->expectedLength = std::stoll(*length);
            } catch (...) {
                r->expectedLength = -1;
            }
        }
    };
    callbacks.onData = [this, weak](const std::string& chunk) {
        auto r = weak.lock();
        if (!r || !isRunning(r)) return;
        r->body += chunk;
        r->receivedLength += static_cast<long long>(chunk.size());
        if (r->expectedLength > 0) {
            // With 200 bytes expected, 50 received give 0.25; a body longer than announced is held
            // at 1.0.
            double fraction = std::min(1.0, static_cast<double>(r->receivedLength) / static_cast<double>(r->expectedLength));
            if (auto d = r->delegate.lock()) d->downFile(r->key, fraction);
        }
    };
    callbacks.onFinished = [this, weak](const platform::HttpResponse& head) {
        if (auto r = weak.lock(); r && isRunning(r)) requestFinished(r, head.status);
    };
    callbacks.onFailed = [this, weak](const platform::HttpError& error) {
        auto r = weak.lock();
        if (!r || !isRunning(r)) return;
        requestFailed(r, {std::string(kTransportErrorDomain), static_cast<int>(error.code), error.message, 0});
    };

    // Posted before the transfer starts, so that it comes ahead of any
    // answer, also of a failure the client finds before sending.
    platform::RunLoop::main().post([this, weak] {
        if (auto r = weak.lock(); r && isRunning(r)) requestStarted(r);
    });
    upload->task = platform::HttpClient::shared().stream(std::move(request), std::move(callbacks));
    // Listed from here on; the start block posted above reports only if the upload is still listed
    // when it runs.
    requestArray_.push_back(std::move(upload));
    return true;
}

// Compares records by identity, not by key, so two uploads sharing a key are told apart.
bool FileTransferManager::isRunning(const std::shared_ptr<UploadRequest>& request) const {
    return std::find(requestArray_.begin(), requestArray_.end(), request) != requestArray_.end();
}

void FileTransferManager::requestStarted(const std::shared_ptr<UploadRequest>& request) {
    if (auto d = request->delegate.lock()) d->requestStarted(request->key);
}

void FileTransferManager::requestFinished(const std::shared_ptr<UploadRequest>& request, int status) {
    if (status == 200) {
        // A 200 whose reply gives no path still counts as finished, and the delegate gets nullopt
        // instead of a failure.
        std::optional<std::string> path = pathFromReply(request->body);
        if (auto d = request->delegate.lock()) d->requestFinished(request->key, path);
    } else {
        FileTransferError error{std::string(kStatusErrorDomain), 0,
                                "the upload was answered with status " + std::to_string(status), status};
        if (auto d = request->delegate.lock()) d->requestFailed(request->key, error);
    }
    finish(request);
}

void FileTransferManager::requestFailed(const std::shared_ptr<UploadRequest>& request,
                                        const FileTransferError& error) {
    if (auto d = request->delegate.lock()) d->requestFailed(request->key, error);
    finish(request);
}

// The request must not be a reference to the list's own element, which the erase would overwrite
// or destroy; callers pass a pointer locked for the event.
void FileTransferManager::finish(const std::shared_ptr<UploadRequest>& request) {
    auto it = std::find(requestArray_.begin(), requestArray_.end(), request);
    // The entry may be gone already if the delegate removed the upload during its last report.
    if (it != requestArray_.end()) requestArray_.erase(it);
    request->detach();
    // Comes after the erase, so any callback that cancelling sets off fails isRunning and isn't
    // reported a second time.
    request->task.cancel();
}
