#pragma once

#include <memory>

#include "platform/ui/view.h"

// What the "more" panel's buttons report.
class ChatBarMoreViewDelegate {
public:
    virtual ~ChatBarMoreViewDelegate() = default;
    virtual void moreViewPhotoAction() {}
    virtual void moreViewTakePicAction() {}
    virtual void moreViewLocationAction() {}
    virtual void moreViewVideoAction() {}
    virtual void moreViewAudioCallAction() {}
    virtual void moreViewVideoCallAction() {}
};

// The tool bar's "more" panel: album, camera, location and video, and in a
// one-to-one chat the voice and video calls too.
class ChatBarMoreView : public ui::View {
public:
    enum class Type { Single, Group };

    ChatBarMoreView(const ui::Rect& frame, Type type);

    Type type() const { return type_; }
    void setDelegate(std::weak_ptr<ChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }

private:
    Type type_;
    std::weak_ptr<ChatBarMoreViewDelegate> delegate_;
};
