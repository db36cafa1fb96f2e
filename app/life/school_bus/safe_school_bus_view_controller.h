#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"

class DetailSchoolBusView;
class KQ_MapView;

// "平安校车": the frame of a school-bus tracker, the user's position on the
// map under an information panel. It shows the layout only; nothing opens it
// but the console.
class SafeSchoolBusViewController : public KQ_BaseViewController {
public:
    const std::shared_ptr<KQ_MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<DetailSchoolBusView>& detailSchoolBusView() const { return detailSchoolBusView_; }

    void viewDidLoad() override;
    // Keeps the bar as the previous screen left it.
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<KQ_MapView> mapView_;
    std::shared_ptr<DetailSchoolBusView> detailSchoolBusView_;
};
