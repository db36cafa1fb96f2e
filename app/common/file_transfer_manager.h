#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/value/value.h"

// Why an upload failed: the reply was not a 200 (domain kStatusErrorDomain,
// code 0), or the transfer itself failed (domain kTransportErrorDomain, the
// client's error code and message).
struct FileTransferError {
    std::string domain;
    int code = 0;
    std::string message;
    int status = 0;  // the reply's status when there was a reply, else 0
};

// What an upload reports, always with the key its caller chose. Every method
// is optional. Calls come on the main queue.
class FileTransferManagerDelegate {
public:
    virtual ~FileTransferManagerDelegate() = default;

    virtual void requestStarted(const platform::Value& key) { (void)key; }
    // A 200 reply: the stored file's path, or nullopt when the server did
    // not take the file (its "result" was not 0, or the body not JSON).
    virtual void requestFinished(const platform::Value& key, const std::optional<std::string>& fileAddress) {
        (void)key, (void)fileAddress;
    }
    virtual void requestFailed(const platform::Value& key, const FileTransferError& errorReason) {
        (void)key, (void)errorReason;
    }
    // Fractions from 0 to 1.
    virtual void uploadFile(const platform::Value& key, double againProgress) { (void)key, (void)againProgress; }
    virtual void downFile(const platform::Value& key, double againProgress) { (void)key, (void)againProgress; }
};

// Multipart uploads of one picture or voice clip per call to the city
// server, as the form part "file". Each upload is tagged with a key (the
// callers pass the data itself, as Value::bytes) that every report hands
// back; the delegate is not owned. Main thread only.
class FileTransferManager {
public:
    static constexpr double kTimeoutSeconds = 300.0;
    static constexpr std::string_view kStatusErrorDomain = "The response status code is not 200";
    static constexpr std::string_view kTransportErrorDomain = "platform.http";

    static FileTransferManager& shared();

    // "upload.do", "image.png", image/png. Without data the bundled picture
    // "bk1.png" is sent in their place (so for every kind of upload). True
    // when the upload started; false when it could not (no server address,
    // nothing to send), and nothing is reported then.
    static bool fileUpload(std::optional<platform::Bytes> data, std::weak_ptr<FileTransferManagerDelegate> delegate,
                           platform::Value key);
    // "hotNewsUpload.do", "image.png", image/png.
    static bool uploadHotNewsImage(std::optional<platform::Bytes> data,
                                   std::weak_ptr<FileTransferManagerDelegate> delegate, platform::Value key);
    // "upload.do", "record.amr", video/amr.
    static bool fileMp3Upload(std::optional<platform::Bytes> data, std::weak_ptr<FileTransferManagerDelegate> delegate,
                              platform::Value key);
    // Downloads are not offered: answers true, starts nothing and reports
    // nothing.
    static bool fileDownload(const std::string& address, const std::string& savePath,
                             std::weak_ptr<FileTransferManagerDelegate> delegate, const platform::Value& key);

    // Detaches the delegate from all its uploads; they run on and report to
    // nobody. Safe to call from the delegate's destructor.
    static void removeDelegate(const FileTransferManagerDelegate* delegate);
    static void removeDelegate(const std::shared_ptr<FileTransferManagerDelegate>& delegate) {
        removeDelegate(delegate.get());
    }
    // Cancels every upload whose key equals `key`, without a report.
    static void removeUpload(const platform::Value& key);

    // Uploads started and not yet reported, cancelled or detached.
    std::size_t requestCount() const { return requestArray_.size(); }

    FileTransferManager(const FileTransferManager&) = delete;
    FileTransferManager& operator=(const FileTransferManager&) = delete;

private:
    struct UploadRequest;

    FileTransferManager() = default;

    bool upload(std::optional<platform::Bytes> data, std::weak_ptr<FileTransferManagerDelegate> delegate,
                platform::Value key);
    bool uploadHotNews(std::optional<platform::Bytes> data, std::weak_ptr<FileTransferManagerDelegate> delegate,
                       platform::Value key);
    bool uploadMp3(std::optional<platform::Bytes> data, std::weak_ptr<FileTransferManagerDelegate> delegate,
                   platform::Value key);
    bool download(const std::string& address, const std::string& savePath,
                  std::weak_ptr<FileTransferManagerDelegate> delegate, const platform::Value& key);

    bool start(std::string_view operation, std::string_view filename, std::string_view contentType,
               std::optional<platform::Bytes> data, std::weak_ptr<FileTransferManagerDelegate> delegate,
               platform::Value key);

    // Request events, on the main queue.
    void requestStarted(const std::shared_ptr<UploadRequest>& request);
    void requestFinished(const std::shared_ptr<UploadRequest>& request, int status);
    void requestFailed(const std::shared_ptr<UploadRequest>& request, const FileTransferError& error);
    void finish(const std::shared_ptr<UploadRequest>& request);
    bool isRunning(const std::shared_ptr<UploadRequest>& request) const;

    std::vector<std::shared_ptr<UploadRequest>> requestArray_;
};
