#pragma once

#include <memory>

class CommunityModel;

// The delegate that the communities screen is given. The screen itself never
// calls it.
class KQ_CommunityListViewControllerDelegate {
public:
    virtual ~KQ_CommunityListViewControllerDelegate() = default;
    virtual void didMyCommunity(const std::shared_ptr<CommunityModel>& /*community*/) {}
};
