#pragma once
// One knowledge-engine picture under a 21-point title band, no wider than a
// maximum. Nothing shows it today; it stays for layouts that stack pictures
// by index.

#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace quorva {

class WolframDisplayObjectView : public ui::View {
public:
    static constexpr float kTitleBand = 21;

    explicit WolframDisplayObjectView(int index);

    // Descending when this index is smaller, else the same: a sort puts
    // larger indexes first.
    foundation::ComparisonResult compare(const WolframDisplayObjectView& other) const;
    // Leaves the superview only when a picture is shown.
    void customRemove();
    float viewHeight() const { return frame().height(); }
    static ui::Size resizeMaintainingAspectRatio(ui::Size size, float maximumWidth);
    // The title is not shown.
    void refreshWithImage(std::shared_ptr<ui::Image> image, const std::string& title, float maximumWidth);

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    const std::shared_ptr<ui::Image>& image() const { return image_; }

private:
    std::shared_ptr<ui::Image> image_;
    int index_;
};

}  // namespace quorva
