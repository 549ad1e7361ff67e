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
// The camera's picture as this platform layer shows it: a plain dusk grey.
const ui::Color kPreviewColour{0.25f, 0.27f, 0.3f, 1};

}  // namespace

GravityFilter& ARViewController::gravityFilter()
{
    static GravityFilter filter;
    return filter;
}

ARViewController::ARViewController() : ui::ViewController("") {}

ARViewController::~ARViewController()
{
    stopReadingMotion();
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
    if (ui::Device::isCameraAvailable()) {
        captureVideoPreviewLayer_ = std::make_shared<ui::View>(kPreviewFrame);
        captureVideoPreviewLayer_->setBackgroundColor(kPreviewColour);
        root->insertSubviewAtIndex(captureVideoPreviewLayer_, 0);
    }
    setView(root);
    overlaySubView_ = std::make_shared<ui::View>();
    overlaySubView_->setBackgroundColor(std::nullopt);
    root->addSubview(overlaySubView_);
    APP_LOG("AVCamera view loaded");
}

void ARViewController::viewDidLoad()
{
    // The picture's bounds: none without a camera.
    view()->setFrame(ui::Device::isCameraAvailable() ? kPreviewFrame : ui::Rect{});
    if (!updateTimer_)
        startTimer();
}

void ARViewController::startTimer()
{
    updateTimer_ = foundation::RunLoop::main().scheduleTimer(updateFrequency_, true,
                                                             [this](foundation::Timer&) { updateLocations(); });
}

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

void ARViewController::raiseMaximumScaleDistance(double distance)
{
    maximumScaleDistance_ = std::max(maximumScaleDistance_, distance);
}

void ARViewController::addCoordinates(const std::vector<std::shared_ptr<ARCoordinate>>& coordinates)
{
    for (const std::shared_ptr<ARCoordinate>& coordinate : coordinates) {
        const auto first = std::find_if(coordinates.begin(), coordinates.end(), [&](const auto& other) {
            return other->isEqualToCoordinate(*coordinate);
        });
        addCoordinate(coordinate, true, static_cast<int>(first - coordinates.begin()));
    }
}

void ARViewController::addCoordinate(const std::shared_ptr<ARCoordinate>& coordinate, bool, int index)
{
    coordinates_.push_back(coordinate);
    raiseMaximumScaleDistance(coordinate->radialDistance);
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
    const auto found = std::find_if(coordinates_.begin(), coordinates_.end(),
                                    [&](const auto& held) { return held->isEqualToCoordinate(*coordinate); });
    if (found == coordinates_.end())
        return;
    const auto index = found - coordinates_.begin();
    coordinateViews_[static_cast<std::size_t>(index)]->removeFromSuperview();
    coordinates_.erase(found);
    coordinateViews_.erase(coordinateViews_.begin() + index);
}

void ARViewController::startReading()
{
    APP_LOG("We start reading the motion of the device");
    startCompass();
    if (managerOfMotion_ && managerOfMotion_->isAccelerometerAvailable()) {
        managerOfMotion_->setAccelerometerUpdateInterval(0);
        managerOfMotion_->startAccelerometerUpdates([this](const std::optional<location::Acceleration>& data) {
            const location::Acceleration reading = data.value_or(location::Acceleration{});
            accelerometerDidAccelerate(reading.x, reading.y, reading.z);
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
    if (locationManager_)
        return;
    locationManager_ = std::make_unique<location::LocationManager>();
    locationManager_->startUpdatingHeading([this](double degrees) { locationManagerDidUpdateHeading(degrees); });
}

void ARViewController::startListening()
{
    startCompass();
    accelerometerManager_ = std::make_unique<location::MotionManager>();
    accelerometerManager_->setAccelerometerUpdateInterval(location::MotionManager::kFastestInterval);
    accelerometerManager_->startAccelerometerUpdates([this](const std::optional<location::Acceleration>& data) {
        const location::Acceleration reading = data.value_or(location::Acceleration{});
        accelerometerDidAccelerate(reading.x, reading.y, reading.z);
        if (accelerometerDelegate_)
            accelerometerDelegate_->didAccelerate(reading.x, reading.y, reading.z);
    });
}

void ARViewController::locationManagerDidUpdateToLocation(const location::Location& newLocation,
                                                          const location::Location& oldLocation)
{
    if (locationDelegate_)
        locationDelegate_->didUpdateToLocation(newLocation, oldLocation);
}

void ARViewController::locationManagerDidFailWithError(const std::string& error)
{
    if (locationDelegate_)
        locationDelegate_->didFailWithError(error);
}

bool ARViewController::locationManagerShouldDisplayHeadingCalibration()
{
    return !locationDelegate_ || locationDelegate_->shouldDisplayHeadingCalibration();
}

void ARViewController::addPreviewLayer()
{
    if (!ui::Device::isCameraAvailable())
        return;
    if (!captureVideoPreviewLayer_) {
        captureVideoPreviewLayer_ = std::make_shared<ui::View>();
        captureVideoPreviewLayer_->setBackgroundColor(kPreviewColour);
    }
    captureVideoPreviewLayer_->setFrame({0, 250, 320, 397});
    view()->insertSubviewAtIndex(captureVideoPreviewLayer_, 0);
}

void ARViewController::viewWillAppear(bool)
{
    managerOfMotion_ = &AppController::shared().motionManager();
}

void ARViewController::locationManagerDidUpdateHeading(double magneticHeadingDegrees)
{
    centerCoordinate_.azimuth = ARViewGeometry::azimuthForHeading(magneticHeadingDegrees);
    if (arrowImageView_ && arrowImageView_->superview())
        arrowImageView_->superview()->bringSubviewToFront(arrowImageView_.get());
    if (locationDelegate_)
        locationDelegate_->didUpdateHeading(magneticHeadingDegrees);
}

void ARViewController::accelerometerDidAccelerate(double, double y, double z)
{
    GravityFilter& gravity = gravityFilter();
    gravity.add(y, z);
    centerCoordinate_.inclination =
        ARViewGeometry::inclinationForGravity(gravity.y, gravity.z, centerCoordinate_.inclination);
}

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
    return static_cast<float>(1 - minimumScaleFactor_ * (coordinate.radialDistance / maximumScaleDistance_));
}

void ARViewController::updateLocations()
{
    if (coordinateViews_.empty() || !isViewLoaded())
        return;
    ui::View& root = *view();
    for (std::size_t index = 0; index < coordinates_.size(); ++index) {
        const ARCoordinate& coordinate = *coordinates_[index];
        ui::View& marker = *coordinateViews_[index];
        if (!viewportContainsCoordinate(coordinate)) {
            marker.removeFromSuperview();
            marker.layer().transform = ui::Transform3D::identity();
            continue;
        }
        const ui::Point point = pointInViewForCoordinate(root, coordinate);
        const auto scale = static_cast<float>(scaleFor(coordinate));
        const ui::Size size = marker.bounds().size;
        marker.setFrame({point.x - scale * size.width * 0.5f, point.y - scale * size.height * 0.5f,
                         scale * size.width, scale * size.height});
        ui::Transform3D transform;
        if (scaleViewsBasedOnDistance_)
            transform = transform.scaled(scale, scale, scale);
        if (rotateViewsBasedOnPerspective_) {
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
    if (isViewLoaded())
        view()->removeFromSuperview();
    if (updateTimer_)
        updateTimer_->invalidate();
    updateTimer_.reset();
    toolBar_.reset();
    if (locationManager_) {
        locationManager_->stopUpdatingHeading();
        locationManager_->stopUpdatingLocation();
    }
    locationManager_.reset();
    stopReadingMotion();
    accelerometerManager_.reset();
    delegate_ = nullptr;
    locationDelegate_ = nullptr;
    accelerometerDelegate_ = nullptr;
    overlaySubView_.reset();
    if (captureVideoPreviewLayer_)
        captureVideoPreviewLayer_->removeFromSuperview();
    captureVideoPreviewLayer_.reset();
    coordinates_.clear();
    coordinateViews_.clear();
    arrowImageView_.reset();
    distanceString_.clear();
    heading_.reset();
}

}  // namespace quorva
