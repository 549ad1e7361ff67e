#pragma once
// The camera view: markers over the camera's picture, each standing where its
// place lies as seen from the device (across by compass direction, up and
// down by the angle above the horizon), smaller the farther it is and turned
// in perspective the farther it is from the line of sight; an arrow shows
// which way to turn when the place is out of the picture. A timer moves the
// markers 20 times a second and holds the controller until cleanUp.
//
// The line of sight follows the compass (locationManagerDidUpdateHeading) and
// the accelerometer (accelerometerDidAccelerate); without them it keeps its
// last direction (north and level at first). The camera's picture comes from
// a capture session on the back camera; without a camera, or when the camera
// cannot be opened, there is none and the markers stand over whatever lies
// behind.

#include "app/screens/ARCoordinate.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/Timer.h"
#include "Frameworks/location/Accelerometer.h"
#include "Frameworks/location/LocationManager.h"
#include "Frameworks/location/MotionManager.h"
#include "Frameworks/media/CaptureSession.h"
#include "Frameworks/media/CaptureVideoPreviewLayer.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/Toolbar.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace quorva {

class ARViewDelegate;
struct GravityFilter;

class ARViewController : public ui::ViewController,
                         public location::LocationManagerDelegate,
                         public location::AccelerometerDelegate {
public:
    static constexpr double kDefaultUpdateFrequency = 0.05;

    ARViewController();
    // Reads the compass of the given manager, which reports to the camera
    // view from now on (its updates are the caller's to start).
    explicit ARViewController(std::shared_ptr<location::LocationManager> locationManager);
    ~ARViewController() override;

    std::string className() const override { return "ARViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    // Takes the app's motion manager: reading started after this follows the
    // accelerometer too.
    void viewWillAppear(bool animated) override;

    ARViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ARViewDelegate* delegate) { delegate_ = delegate; }

    const ARCoordinate& centerCoordinate() const { return centerCoordinate_; }
    void setCenterCoordinate(const ARCoordinate& center) { centerCoordinate_ = center; }
    const std::vector<std::shared_ptr<ARCoordinate>>& coordinates() const { return coordinates_; }
    const std::vector<std::shared_ptr<ui::View>>& coordinateViews() const { return coordinateViews_; }

    double updateFrequency() const { return updateFrequency_; }
    // Restarts a running timer with the new period.
    void setUpdateFrequency(double seconds);
    bool scaleViewsBasedOnDistance() const { return scaleViewsBasedOnDistance_; }
    void setScaleViewsBasedOnDistance(bool scale) { scaleViewsBasedOnDistance_ = scale; }
    double maximumScaleDistance() const { return maximumScaleDistance_; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    bool rotateViewsBasedOnPerspective() const { return rotateViewsBasedOnPerspective_; }
    void setRotateViewsBasedOnPerspective(bool rotate) { rotateViewsBasedOnPerspective_ = rotate; }
    double maximumRotationAngle() const { return maximumRotationAngle_; }
    void setMaximumRotationAngle(double radians) { maximumRotationAngle_ = radians; }
    const std::string& distanceString() const { return distanceString_; }
    // Also shown by the heading label, when the host gave one.
    void setDistanceString(const std::string& text);
    void setHeading(std::shared_ptr<ui::Label> heading) { heading_ = std::move(heading); }
    void setToolBar(std::shared_ptr<ui::Toolbar> toolBar) { toolBar_ = std::move(toolBar); }
    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }
    void setCompletdLoading(bool loaded) { completdLoading_ = loaded; }

    // Each coordinate at its index in the list (the first equal one's).
    void addCoordinates(const std::vector<std::shared_ptr<ARCoordinate>>& coordinates);
    void addCoordinate(const std::shared_ptr<ARCoordinate>& coordinate, bool animated, int index);
    // The first equal coordinate of each and its marker; unknown ones are skipped.
    void removeCoordinates(const std::vector<std::shared_ptr<ARCoordinate>>& coordinates);
    void removeCoordinate(const std::shared_ptr<ARCoordinate>& coordinate);

    // Starts reading the device's turn from the compass (heading updates of
    // a location manager of its own, every change reported, unless one was
    // given) and, once the view has appeared, the accelerometer; the line of
    // sight begins north and level.
    void startReading();
    // The other way to read the device's turn: the compass as startReading
    // does, and the device's shared accelerometer, 100 readings a second,
    // passed on to the accelerometer delegate.
    void startListening();
    // The compass: the line of sight's azimuth; the arrow goes back on top.
    void locationManagerDidUpdateHeading(location::LocationManager& manager, double magneticHeadingDegrees) override;
    // The accelerometer (g): smoothed, it gives the line of sight's inclination.
    void accelerometerDidAccelerate(const location::Acceleration& acceleration) override;
    // Location events are only passed on; the origin is not followed.
    void locationManagerDidUpdateToLocationFromLocation(location::LocationManager& manager,
                                                        const location::Location& newLocation,
                                                        const std::optional<location::Location>& oldLocation) override;
    void locationManagerDidFailWithError(location::LocationManager& manager, const std::string& error) override;
    // Asked of the location delegate when it answers; otherwise yes.
    bool locationManagerShouldDisplayHeadingCalibration(location::LocationManager& manager) override;
    bool respondsToSelector(std::string_view selector) const override;
    void setLocationDelegate(location::LocationManagerDelegate* delegate) { locationDelegate_ = delegate; }
    void setAccelerometerDelegate(location::AccelerometerDelegate* delegate) { accelerometerDelegate_ = delegate; }
    const std::shared_ptr<location::LocationManager>& locationManager() const { return locationManager_; }
    // The camera's picture as loading sets it up, placed at (0, 250, 320, 397).
    void addPreviewLayer();

    // Whether the coordinate lies in the picture; turns the arrow towards it
    // and hides the arrow when it does.
    bool viewportContainsCoordinate(const ARCoordinate& coordinate);
    ui::Point pointInViewForCoordinate(const ui::View& view, const ARCoordinate& coordinate) const;
    // Moves, scales and turns every marker; markers out of the picture leave it.
    void updateLocations();
    void rotateImage(ui::ImageView& image, double duration, double degrees);
    // The iPad's layout of toolbar, picture, heading and arrow, once loaded.
    void frameAdjustForIpadOrientation();
    // Stops the timer and lets everything go; the view leaves its parent.
    void cleanUp();

    const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
    // The camera's picture; nullptr without a camera or when it cannot be opened.
    const std::shared_ptr<media::CaptureVideoPreviewLayer>& captureVideoPreviewLayer() const
    {
        return captureVideoPreviewLayer_;
    }
    const std::shared_ptr<media::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<ui::View>& overlaySubView() const { return overlaySubView_; }
    bool isUpdating() const { return updateTimer_ != nullptr; }

    // The smoothed gravity every camera view shares.
    static GravityFilter& gravityFilter();

private:
    void startTimer();
    void startCompass();
    // The back camera's session and its preview at the given frame; nothing
    // without a camera or when it cannot be opened.
    void startCamera(ui::Rect previewFrame);
    void stopCamera();
    void stopListening();
    double scaleFor(const ARCoordinate& coordinate) const;

    ARViewDelegate* delegate_ = nullptr;
    ARCoordinate centerCoordinate_;
    std::vector<std::shared_ptr<ARCoordinate>> coordinates_;
    std::vector<std::shared_ptr<ui::View>> coordinateViews_;
    double updateFrequency_ = kDefaultUpdateFrequency;
    bool scaleViewsBasedOnDistance_ = false;
    double maximumScaleDistance_ = 0;
    double minimumScaleFactor_ = 1.0;
    bool rotateViewsBasedOnPerspective_ = false;
    double maximumRotationAngle_ = std::numbers::pi / 6;
    std::string distanceString_;
    std::shared_ptr<ui::Label> heading_;
    std::shared_ptr<ui::Toolbar> toolBar_;
    bool debugMode_ = false;
    bool completdLoading_ = false;
    std::shared_ptr<ui::View> overlaySubView_;
    std::shared_ptr<ui::ImageView> arrowImageView_;
    std::shared_ptr<media::CaptureSession> captureSession_;
    std::shared_ptr<media::CaptureDevice> device_;
    std::shared_ptr<media::CaptureDeviceInput> input_;
    std::shared_ptr<media::CaptureVideoPreviewLayer> captureVideoPreviewLayer_;
    std::shared_ptr<foundation::Timer> updateTimer_;
    std::shared_ptr<location::LocationManager> locationManager_;
    // The app's, not owned; known once the view is about to appear.
    location::MotionManager* managerOfMotion_ = nullptr;
    // The device's shared one while startListening reads it.
    location::Accelerometer* accelerometerManager_ = nullptr;
    location::LocationManagerDelegate* locationDelegate_ = nullptr;
    location::AccelerometerDelegate* accelerometerDelegate_ = nullptr;
    bool readingMotion_ = false;
    void stopReadingMotion();
    std::vector<foundation::NotificationCenter::ObserverToken> observers_;

protected:
    // Raised by coordinates that lie farther than any before.
    void raiseMaximumScaleDistance(double distance);
};

}  // namespace quorva
