/*
 * Supplies the banner's two fixed sizes and places a new banner at the origin.
 */
#include "app/screens/AdBannerView.h"

namespace quorva {

ui::Size AdBannerView::standardSize(bool pad)
{
    return pad ? ui::Size{728, 90} : ui::Size{320, 50};
}

AdBannerView::AdBannerView(ui::Size size) : ui::View({{0, 0}, size}) {}

}  // namespace quorva
