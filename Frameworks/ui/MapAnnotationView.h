#pragma once
// The views a map view places over its annotations: a plain annotation view
// (its centre on the coordinate, moved by `centerOffset`), a pin whose point
// stands on the coordinate, and the polyline view that says how an overlay is
// stroked.

#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class MapAnnotation;
class MapPolylineOverlay;

class MapAnnotationView : public View {
public:
    MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation) { annotation_ = std::move(annotation); }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point offset) { centerOffset_ = offset; }
    Point calloutOffset() const { return calloutOffset_; }
    void setCalloutOffset(Point offset) { calloutOffset_ = offset; }
    const std::shared_ptr<View>& rightCalloutAccessoryView() const { return rightAccessory_; }
    void setRightCalloutAccessoryView(std::shared_ptr<View> view) { rightAccessory_ = std::move(view); }

    // A tap selects the annotation in its map view, which shows the callout.
    bool handleTap(Point point) override;

private:
    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    bool canShowCallout_ = false;
    Point centerOffset_{};
    Point calloutOffset_{};
    std::shared_ptr<View> rightAccessory_;
};

enum class PinAnnotationColor { Red = 0, Green = 1, Purple = 2 };

class PinAnnotationView : public MapAnnotationView {
public:
    static constexpr float kPinWidth = 32;
    // The pin stands this tall above its coordinate.
    static constexpr float kPinHeight = 39;

    PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    PinAnnotationColor pinColor() const { return pinColor_; }
    void setPinColor(PinAnnotationColor color) { pinColor_ = color; }
    // Dropping pins fall into place when added; the end state is the same.
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool drops) { animatesDrop_ = drops; }

    void drawRect(cairo_t* cr, Rect rect) override;

private:
    PinAnnotationColor pinColor_ = PinAnnotationColor::Red;
    bool animatesDrop_ = false;
};

// How an overlay line is stroked; never placed in the tree itself.
class PolylineView {
public:
    explicit PolylineView(std::shared_ptr<MapPolylineOverlay> polyline) : polyline_(std::move(polyline)) {}
    const std::shared_ptr<MapPolylineOverlay>& polyline() const { return polyline_; }
    const Color& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const Color& color) { strokeColor_ = color; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }

private:
    std::shared_ptr<MapPolylineOverlay> polyline_;
    Color strokeColor_ = Color::blueColor();
    float lineWidth_ = 1;
};

// A detail-disclosure button for a callout's right side.
std::shared_ptr<View> makeDetailDisclosureButton();

} // namespace ui
