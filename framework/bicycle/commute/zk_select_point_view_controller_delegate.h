#pragma once

#include <memory>

#include "framework/bicycle/commute/zk_select_point_attr_object.h"

// What the point selection screen tells its opener (main loop).
class ZKSelectPointViewControllerDelegate {
public:
    virtual ~ZKSelectPointViewControllerDelegate() = default;
    virtual void ZKSelectPointViewController_didSelectPointSuccess(
        const std::shared_ptr<const ZKSelectPointAttrObject>& point) = 0;
};
