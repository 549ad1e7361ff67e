/*
 * Lays markers over a live camera picture according to where the device points. Heading events and
 * accelerometer readings set the azimuth and inclination of one centre coordinate; a repeating
 * timer compares the markers with that centre, takes off those outside the view and places, scales
 * and turns the rest. Coordinates and their views are parallel lists, matched by position, so they
 * must change together. Loading the view starts the camera and the timer, while the sensors wait
 * for startReading or startListening. cleanUp stops and releases all of these.
 */
#include "app/screens/ARViewController.h"

#include "app/host/AppController.h"
#include "app/screens/ARViewDelegate.h"
#include "app/screens/ARViewGeometry.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

#include <algorithm>

namespace quorva {

namespace {

constexpr float kPerspective = 1.0f / 300;
constexpr double kArrowTurnSeconds = 0.01;
const ui::Rect kPreviewFrame{0, 0, 320, 387};

}  // namespace

// One filter serves the whole class, so its state outlives a single camera view and carries over
// into the next.
GravityFilter& ARViewController::gravityFilter()
{
    static GravityFilter filter;
    return filter;
}

ARViewController::ARViewController() : ui::ViewController("") {}

ARViewController::ARViewController(std::shared_ptr<location::LocationManager> locationManager)
    : ui::ViewController(""), locationManager_(std::move(locationManager))
{
    if (locationManager_)
        locationManager_->setDelegate(this);
}

ARViewController::~ARViewController()
{
    stopReadingMotion();
    stopListening();
    // Cleared only while it still points here, since another object may have become the delegate.
    if (locationManager_ && locationManager_->delegate() == this)
        locationManager_->setDelegate(nullptr);
    // The timer's callback holds a bare this, so it must not fire once the object is gone.
    if (updateTimer_)
        updateTimer_->invalidate();
    for (const foundation::NotificationCenter::ObserverToken& token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

void ARViewController::loadView()
{
    APP_LOG("loadView sarted");
    observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        "AppWillResignActive", nullptr, [this](const foundation::Notification&) {
            // cleanUp clears the delegate but leaves the observers registered until the
            // destructor, so a notification can arrive with no delegate.
            if (delegate_)
                delegate_->removeArView();
        }));
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(std::nullopt);
    arrowImageView_ =
        std::make_shared<ui::ImageView>(ui::Image::imageNamed(ui::Device::isPad() ? "iPad_pointer.png" : "pointer.png"));
    arrowImageView_->setFrame({149, 70, 32, 32});
    arrowImageView_->setContentMode(ui::ViewContentMode::Center);
    root->addSubview(arrowImageView_);
    APP_LOG("AVCamera view did load");
    observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        "AVCaptureSessionRuntimeErrorNotification", nullptr, [](const foundation::Notification& notification) {
            APP_LOG("Error in camera %s", notification.userInfo.get("AVCaptureSessionErrorKey").stringOr().c_str());
        }));
    // Must come before startCamera, which reaches the root through view() to insert the preview.
    setView(root);
    startCamera(kPreviewFrame);
    // Holds the markers. It is added after the arrow and so covers it until a heading event brings
    // the arrow to the front.
    overlaySubView_ = std::make_shared<ui::View>();
    overlaySubView_->setBackgroundColor(std::nullopt);
    root->addSubview(overlaySubView_);
    APP_LOG("AVCamera view loaded");
}

// The last back camera wins; a camera that cannot be opened shows nothing.
void ARViewController::startCamera(ui::Rect previewFrame)
{
    if (!ui::Device::isCameraAvailable())
        return;
    // Set up once. The session is kept even when the input fails, so a later call does not try the
    // camera again but returns at the input check below.
    if (!captureSession_) {
        captureSession_ = std::make_shared<media::CaptureSession>();
        if (captureSession_->canSetSessionPreset(media::kCaptureSessionPresetHigh))
            captureSession_->setSessionPreset(media::kCaptureSessionPresetHigh);
        // Stays the choice when no device reports a back position.
        device_ = media::CaptureDevice::defaultVideoDevice();
        for (const std::shared_ptr<media::CaptureDevice>& device : media::CaptureDevice::devices())
            if (device->position() == media::CaptureDevicePosition::Back)
                device_ = device;
        std::string error;
        input_ = media::CaptureDeviceInput::withDevice(device_, error);
        if (!input_) {
            APP_LOG("Error in camera %s", error.c_str());
            return;
        }
        captureSession_->addInput(input_);
        captureSession_->startRunning();
    }
    if (!input_)
        return;
    if (!captureVideoPreviewLayer_) {
        captureVideoPreviewLayer_ = std::make_shared<media::CaptureVideoPreviewLayer>(captureSession_);
        captureVideoPreviewLayer_->setVideoGravity(media::VideoGravity::ResizeAspectFill);
    }
    // On a second call, as from addPreviewLayer after loadView, the existing layer is only given
    // its new frame.
    captureVideoPreviewLayer_->setFrame(previewFrame);
    // Index 0 keeps the picture beneath the arrow and the markers.
    view()->insertSubviewAtIndex(captureVideoPreviewLayer_, 0);
}

void ARViewController::stopCamera()
{
    if (captureSession_)
        captureSession_->stopRunning();
    if (captureVideoPreviewLayer_)
        captureVideoPreviewLayer_->removeFromSuperview();
}

void ARViewController::viewDidLoad()
{
    // The picture's bounds: none without one.
    view()->setFrame(captureVideoPreviewLayer_ ? captureVideoPreviewLayer_->bounds() : ui::Rect{});
    // cleanUp empties the timer, so a view loaded after it gets a new one.
    if (!updateTimer_)
        startTimer();
}

void ARViewController::startTimer()
{
    updateTimer_ = foundation::RunLoop::main().scheduleTimer(updateFrequency_, true,
                                                             [this](foundation::Timer&) { updateLocations(); });
}

// The value is the time between updates, not a rate: 0.05 means twenty updates a second. A running
// timer is replaced to take it up; before the view has loaded, it is only stored for startTimer.
void ARViewController::setUpdateFrequency(double seconds)
{
    updateFrequency_ = seconds;
    if (!updateTimer_)
        return;
    updateTimer_->invalidate();
    startTimer();
}

void ARViewController::setDistanceString(const std::string& text)
{
    distanceString_ = text;
    APP_LOG("_distanceString = %s", text.c_str());
    if (heading_)
        heading_->setText(text);
}

// Distances of 200, 500 and 300 leave 500. Removing the farthest marker does not lower the
// maximum, so the others keep their scale.
void ARViewController::raiseMaximumScaleDistance(double distance)
{
    maximumScaleDistance_ = std::max(maximumScaleDistance_, distance);
}

void ARViewController::addCoordinates(const std::vector<std::shared_ptr<ARCoordinate>>& coordinates)
{
    for (const std::shared_ptr<ARCoordinate>& coordinate : coordinates) {
        // Finds the first equal coordinate, so that duplicates share an index: for A, B, A the
        // delegate is given 0, 1 and 0. The search cannot fail, because a coordinate equals
        // itself. The index counts within this batch, not within the markers already held.
        const auto first = std::find_if(coordinates.begin(), coordinates.end(), [&](const auto& other) {
            return other->isEqualToCoordinate(*coordinate);
        });
        addCoordinate(coordinate, true, static_cast<int>(first - coordinates.begin()));
    }
}

// The unnamed flag has no effect.
void ARViewController::addCoordinate(const std::shared_ptr<ARCoordinate>& coordinate, bool, int index)
{
    coordinates_.push_back(coordinate);
    raiseMaximumScaleDistance(coordinate->radialDistance);
    // Without a delegate a plain view takes the slot, which keeps both lists the same length. The
    // delegate must therefore be set before coordinates are added if its views are to be shown.
    coordinateViews_.push_back(delegate_ ? delegate_->viewForCoordinate(*coordinate, index)
                                         : std::make_shared<ui::View>());
}

void ARViewController::removeCoordinates(const std::vector<std::shared_ptr<ARCoordinate>>& coordinates)
{
    for (const std::shared_ptr<ARCoordinate>& coordinate : coordinates)
        removeCoordinate(coordinate);
}

void ARViewController::removeCoordinate(const std::shared_ptr<ARCoordinate>& coordinate)
{
    // Matches by value, so an equal coordinate held in another object is found as well. Only the
    // first match goes; one that is not held is ignored.
    const auto found = std::find_if(coordinates_.begin(), coordinates_.end(),
                                    [&](const auto& held) { return held->isEqualToCoordinate(*coordinate); });
    if (found == coordinates_.end())
        return;
    // Worked out before the erasing, which makes the iterator invalid.
    const auto index = found - coordinates_.begin();
    coordinateViews_[static_cast<std::size_t>(index)]->removeFromSuperview();
    coordinates_.erase(found);
    coordinateViews_.erase(coordinateViews_.begin() + index);
}

// The motion manager is fetched in viewWillAppear; called before that, this starts the compass
// alone.
void ARViewController::startReading()
{
    APP_LOG("We start reading the motion of the device");
    startCompass();
    if (managerOfMotion_ && managerOfMotion_->isAccelerometerAvailable()) {
        managerOfMotion_->setAccelerometerUpdateInterval(0);
        // The callback holds a bare this, so stopReadingMotion has to run before the object goes,
        // as the destructor sees to. A reading without data is handled as a default Acceleration.
        managerOfMotion_->startAccelerometerUpdates([this](const std::optional<location::Acceleration>& data) {
            accelerometerDidAccelerate(data.value_or(location::Acceleration{}));
        });
        readingMotion_ = true;
    }
}

// Only updates this camera view started: the manager is the app's.
void ARViewController::stopReadingMotion()
{
    if (readingMotion_ && managerOfMotion_)
        managerOfMotion_->stopAccelerometerUpdates();
    readingMotion_ = false;
}

void ARViewController::startCompass()
{
    // Only a manager made here is configured and started. One given to the constructor is used as
    // it is, with just its delegate set.
    if (!locationManager_) {
        locationManager_ = std::make_shared<location::LocationManager>();
        locationManager_->setHeadingFilter(location::LocationManager::kHeadingFilterNone);
        locationManager_->setDesiredAccuracy(location::LocationManager::kAccuracyBest);
        locationManager_->startUpdatingHeading();
    }
    locationManager_->setDelegate(this);
}

// Takes readings as the delegate of the shared accelerometer, where startReading takes them from
// the app's motion manager.
void ARViewController::startListening()
{
    startCompass();
    accelerometerManager_ = &location::Accelerometer::shared();
    accelerometerManager_->setUpdateInterval(location::MotionManager::kFastestInterval);
    accelerometerManager_->setDelegate(this);
}

// Only if the shared accelerometer still reports here.
void ARViewController::stopListening()
{
    if (accelerometerManager_ && accelerometerManager_->delegate() == this)
        accelerometerManager_->setDelegate(nullptr);
    accelerometerManager_ = nullptr;
}

void ARViewController::locationManagerDidUpdateToLocationFromLocation(
    location::LocationManager& manager, const location::Location& newLocation,
    const std::optional<location::Location>& oldLocation)
{
    if (locationDelegate_)
        locationDelegate_->locationManagerDidUpdateToLocationFromLocation(manager, newLocation, oldLocation);
}

void ARViewController::locationManagerDidFailWithError(location::LocationManager& manager, const std::string& error)
{
    if (locationDelegate_)
        locationDelegate_->locationManagerDidFailWithError(manager, error);
}

bool ARViewController::locationManagerShouldDisplayHeadingCalibration(location::LocationManager& manager)
{
    // The message is optional, so the delegate is asked only when it says it answers it; otherwise
    // the panel is allowed.
    if (locationDelegate_ && locationDelegate_->respondsToSelector("locationManagerShouldDisplayHeadingCalibration:"))
        return locationDelegate_->locationManagerShouldDisplayHeadingCalibration(manager);
    return true;
}

bool ARViewController::respondsToSelector(std::string_view selector) const
{
    // Must stay the same text as in the query above, or a camera view acting as another's location
    // delegate would not be asked.
    return selector == "locationManagerShouldDisplayHeadingCalibration:";
}

void ARViewController::addPreviewLayer()
{
    startCamera({0, 250, 320, 397});
}

void ARViewController::viewWillAppear(bool)
{
    // Borrowed from the app controller, which is why stopping is limited to updates started here.
    managerOfMotion_ = &AppController::shared().motionManager();
}

void ARViewController::locationManagerDidUpdateHeading(location::LocationManager& manager,
                                                       double magneticHeadingDegrees)
{
    centerCoordinate_.azimuth = ARViewGeometry::azimuthForHeading(magneticHeadingDegrees);
    // loadView puts the marker overlay above the arrow; this lifts the arrow over it again.
    if (arrowImageView_ && arrowImageView_->superview())
        arrowImageView_->superview()->bringSubviewToFront(arrowImageView_.get());
    if (locationDelegate_)
        locationDelegate_->locationManagerDidUpdateHeading(manager, magneticHeadingDegrees);
}

void ARViewController::accelerometerDidAccelerate(const location::Acceleration& acceleration)
{
    GravityFilter& gravity = gravityFilter();
    // The reading goes into the filter first, so the inclination comes from the filtered y and z,
    // not from this single reading. The x axis plays no part.
    gravity.add(acceleration.y, acceleration.z);
    centerCoordinate_.inclination =
        ARViewGeometry::inclinationForGravity(gravity.y, gravity.z, centerCoordinate_.inclination);
    if (accelerometerDelegate_)
        accelerometerDelegate_->accelerometerDidAccelerate(acceleration);
}

// More than a test: it also turns the arrow towards the coordinate and hides it when the
// coordinate is in view. updateLocations calls it for each marker in turn, so the last one in the
// list decides how the arrow ends up.
bool ARViewController::viewportContainsCoordinate(const ARCoordinate& coordinate)
{
    if (arrowImageView_)
        rotateImage(*arrowImageView_, kArrowTurnSeconds,
                    ARViewGeometry::arrowDegrees(coordinate.azimuth, centerCoordinate_.azimuth));
    const bool inside = ARViewGeometry::viewportContains(coordinate.azimuth, coordinate.inclination,
                                                         centerCoordinate_.azimuth, centerCoordinate_.inclination);
    if (arrowImageView_)
        arrowImageView_->setHidden(inside);
    return inside;
}

ui::Point ARViewController::pointInViewForCoordinate(const ui::View& view, const ARCoordinate& coordinate) const
{
    ui::Point point;
    ARViewGeometry::pointFor(coordinate.azimuth, coordinate.inclination, centerCoordinate_.azimuth,
                             centerCoordinate_.inclination, view.bounds().width(), view.bounds().height(), point.x,
                             point.y);
    return point;
}

void ARViewController::rotateImage(ui::ImageView& image, double duration, double degrees)
{
    // 90 degrees become about 1.571 radians. The angle is absolute, so repeated calls do not add
    // up.
    const float radians = static_cast<float>(degrees / 180 * std::numbers::pi);
    ui::View::animateWithDuration(duration, [&image, radians] {
        image.setTransform(ui::AffineTransform::rotation(radians));
    });
}

// Scaling with no distance known yet keeps markers at their size.
double ARViewController::scaleFor(const ARCoordinate& coordinate) const
{
    if (!scaleViewsBasedOnDistance_ || maximumScaleDistance_ <= 0)
        return 1;
    // The factor is the share taken off at the greatest distance, not the size that remains. With
    // 0.8 and a maximum of 1000 m, a marker at 500 m is drawn at 0.6 and one at 1000 m at 0.2. The
    // check above also keeps the division from a zero maximum.
    return static_cast<float>(1 - minimumScaleFactor_ * (coordinate.radialDistance / maximumScaleDistance_));
}

void ARViewController::updateLocations()
{
    // The timer can fire with no markers or no view, and the code below needs both.
    if (coordinateViews_.empty() || !isViewLoaded())
        return;
    ui::View& root = *view();
    for (std::size_t index = 0; index < coordinates_.size(); ++index) {
        const ARCoordinate& coordinate = *coordinates_[index];
        ui::View& marker = *coordinateViews_[index];
        if (!viewportContainsCoordinate(coordinate)) {
            // Losing its superview is also what marks it for insertion into the overlay once it is
            // back in view.
            marker.removeFromSuperview();
            marker.layer().transform = ui::Transform3D::identity();
            continue;
        }
        const ui::Point point = pointInViewForCoordinate(root, coordinate);
        const auto scale = static_cast<float>(scaleFor(coordinate));
        const ui::Size size = marker.bounds().size;
        // Centres the scaled marker on the point: a 100 by 40 marker at scale 0.5 on (160, 200)
        // gets a 50 by 20 frame at (135, 190).
        marker.setFrame({point.x - scale * size.width * 0.5f, point.y - scale * size.height * 0.5f,
                         scale * size.width, scale * size.height});
        ui::Transform3D transform;
        if (scaleViewsBasedOnDistance_)
            transform = transform.scaled(scale, scale, scale);
        if (rotateViewsBasedOnPerspective_) {
            // Gives the turn its depth; without this entry a marker turned about the vertical axis
            // would merely look narrower.
            transform.at(2, 3) = kPerspective;
            transform = transform.rotated(
                ARViewGeometry::perspectiveTurn(coordinate.azimuth, centerCoordinate_.azimuth, maximumRotationAngle_),
                0, 1, 0);
        }
        marker.layer().transform = transform;
        // A marker coming into the picture goes behind the others.
        if (!marker.superview())
            overlaySubView_->insertSubviewAtIndex(coordinateViews_[index], 0);
    }
}

void ARViewController::frameAdjustForIpadOrientation()
{
    if (!completdLoading_)
        return;
    // The frames are fixed for a 1024 by 768 screen. The tool bar covers 20 to 64 from the top, so
    // the picture starts at 64, and in landscape its 704 points reach the bottom edge at 768.
    const bool landscape = ui::isLandscape(ui::Application::shared().statusBarOrientation());
    if (toolBar_)
        toolBar_->setFrame(landscape ? ui::Rect(0, 20, 1024, 44) : ui::Rect(0, 20, 768, 44));
    if (captureVideoPreviewLayer_)
        captureVideoPreviewLayer_->setFrame(landscape ? ui::Rect(0, 64, 1024, 704) : ui::Rect(0, 64, 768, 980));
    if (heading_)
        heading_->setFrame(landscape ? ui::Rect(75, 30, 850, 25) : ui::Rect(115, 30, 500, 25));
    if (arrowImageView_)
        arrowImageView_->setFrame(landscape ? ui::Rect(464, 90, 64, 64) : ui::Rect(336, 90, 64, 64));
}

void ARViewController::cleanUp()
{
    // Comes before the resets below, since it needs the session to stop and the layer to take off.
    stopCamera();
    if (isViewLoaded())
        view()->removeFromSuperview();
    // Ends the updates before the overlay and the marker lists they work on are dropped.
    if (updateTimer_)
        updateTimer_->invalidate();
    updateTimer_.reset();
    toolBar_.reset();
    // Applies to a manager given to the constructor as well as to one made here.
    if (locationManager_) {
        locationManager_->stopUpdatingHeading();
        locationManager_->stopUpdatingLocation();
        locationManager_->setDelegate(nullptr);
    }
    locationManager_.reset();
    // Both calls leave alone what this view did not start or no longer receives, so the destructor
    // can repeat them without effect.
    stopReadingMotion();
    stopListening();
    delegate_ = nullptr;
    locationDelegate_ = nullptr;
    accelerometerDelegate_ = nullptr;
    overlaySubView_.reset();
    captureSession_.reset();
    device_.reset();
    input_.reset();
    captureVideoPreviewLayer_.reset();
    // Emptied together to keep the two lists in step.
    coordinates_.clear();
    coordinateViews_.clear();
    arrowImageView_.reset();
    distanceString_.clear();
    heading_.reset();
}

}  // namespace quorva
