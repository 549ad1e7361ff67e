// The camera view: markers placed by compass direction and inclination,
// scaled by distance, turned in perspective; the arrow towards places out of
// the picture.

#include "app/screens/ARGeoViewController.h"
#include "app/screens/ARViewDelegate.h"
#include "app/screens/ARViewGeometry.h"
#include "app/host/AppController.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/location/LocationManager.h"
#include "Frameworks/location/MotionManager.h"
#include "Frameworks/location/SensorScript.h"
#include "Frameworks/media/CaptureDevice.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace quorva::test {
namespace {

// Hands out a marker view of 200 by 266 points and records the index of each request, so that a
// test can tell whether a view was made once or again on a later update.
class MarkerMaker final : public ARViewDelegate {
public:
    std::shared_ptr<ui::View> viewForCoordinate(const ARCoordinate&, int index) override
    {
        indexes.push_back(index);
        return std::make_shared<ui::View>(ui::Rect(0, 0, 200, 266));
    }
    void removeArView() override { ++removals; }

    std::vector<int> indexes;
    int removals = 0;
};

// Runs each case with a loaded camera view of a fixed size and a delegate that supplies markers.
// The camera is given a plain pointer to the maker, which is declared first and therefore
// destroyed after the camera member.
class CameraViewTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The filter is reached through the class, not through one camera, so smoothed values left
        // by an earlier case would shift the inclinations expected here.
        ARViewController::gravityFilter().reset();
        camera->setDelegate(&maker);
        // The expected points depend on this size: the middle is (160, 193.5), and 320 points
        // across stand for 0.5 rad, or 640 points per radian.
        camera->view()->setFrame({0, 0, 320, 387});
    }
    void TearDown() override
    {
        // The camera stops first, then the clock runs on so that pending animations finish, and
        // the base class takes its clock down last.
        camera->cleanUp();
        clock_->advance(1);  // the arrow's turns end
        ScreensTest::TearDown();
    }
    // Adds a coordinate to the camera and returns the same shared object, so changing it
    // afterwards moves the marker on the next update. The azimuth comes first here, whereas the
    // factory takes distance, inclination, azimuth.
    std::shared_ptr<ARCoordinate> place(double azimuth, double inclination = 0, double distance = 100)
    {
        auto coordinate = std::make_shared<ARCoordinate>(
            ARCoordinate::coordinateWithRadialDistance(distance, inclination, azimuth));
        camera->addCoordinates({coordinate});
        return coordinate;
    }

    MarkerMaker maker;
    std::shared_ptr<ARGeoViewController> camera = std::make_shared<ARGeoViewController>();
};

TEST_F(CameraViewTest, FacingNorthAPlaceInSightStandsAt224AndOneOutOfItLeaves)
{
    const std::shared_ptr<ARCoordinate> near = place(0.1);
    EXPECT_TRUE(camera->viewportContainsCoordinate(*near));
    EXPECT_TRUE(camera->arrowImageView()->isHidden());
    const ui::Point point = camera->pointInViewForCoordinate(*camera->view(), *near);
    // 0.1 rad to the right of the line of sight at 640 points per radian: 160 + 64 = 224. Level
    // with the viewer, the place stays at half the height, 387 / 2.
    EXPECT_FLOAT_EQ(point.x, 224);
    EXPECT_FLOAT_EQ(point.y, 193.5f);

    camera->updateLocations();
    const std::shared_ptr<ui::View>& marker = camera->coordinateViews()[0];
    EXPECT_EQ(marker->superview(), camera->overlaySubView().get());

    // The picture reaches 0.25 rad to either side of the centre, so 0.3 lies outside it. The next
    // update must take the marker out of the overlay and clear its transform.
    near->azimuth = 0.3;
    camera->updateLocations();
    EXPECT_EQ(marker->superview(), nullptr) << "out of the picture";
    EXPECT_TRUE(marker->layer().transform.isIdentity());
    EXPECT_FALSE(camera->arrowImageView()->isHidden());
    EXPECT_NE(camera->arrowImageView()->image(), nullptr) << "the turn arrow has its picture";
    EXPECT_EQ(camera->arrowImageView()->transform(),
              ui::AffineTransform::rotation(static_cast<float>(90.0 / 180 * std::numbers::pi)));
}

TEST_F(CameraViewTest, TheViewSpansNorthAndTheInclinationLimitsIt)
{
    ARCoordinate center;
    // From 6.2 through north to 0.05 is 2π - 6.2 + 0.05 = 0.133 rad, within the 0.25 allowed,
    // although the bare numbers are more than 6 apart.
    center.azimuth = 6.2;
    camera->setCenterCoordinate(center);
    EXPECT_TRUE(camera->viewportContainsCoordinate(*place(0.05)));
    center.azimuth = 0;
    // The picture reaches 0.3696 rad above and below the centre, so 0.37 is just too far for a
    // level place, even straight ahead.
    center.inclination = 0.37;
    camera->setCenterCoordinate(center);
    EXPECT_FALSE(camera->viewportContainsCoordinate(*place(0.0)));
}

TEST_F(CameraViewTest, TheCompassAndTheAccelerometerMoveTheLineOfSight)
{
    // Serves as the sender argument alone: the callbacks are called directly, so neither a running
    // sensor nor the clock is involved. The heading 370 wraps to 10 degrees, which is 0.1745 rad.
    location::LocationManager compass;
    camera->locationManagerDidUpdateHeading(compass, 370);
    EXPECT_NEAR(camera->centerCoordinate().azimuth, 0.1745, 1e-4);
    // Upright, screen towards the user: level (the exact upright reading too).
    camera->accelerometerDidAccelerate({0, -1, 0});
    EXPECT_EQ(camera->centerCoordinate().inclination, 0);
    // The filter keeps 95 percent of its old value and adds 5 percent of the reading. After (0,
    // -1, 0) it holds y = -0.05 and z = 0; this reading makes y = 0.95 * -0.05 = -0.0475 and z =
    // -0.05, so the inclination is atan(0.95) - π/2, about -0.811.
    camera->accelerometerDidAccelerate({0, 0, -1});
    // Smoothed: y -0.0475, z -0.05.
    EXPECT_NEAR(camera->centerCoordinate().inclination, std::atan(-0.0475 / -0.05) - std::numbers::pi / 2, 1e-9);
}

TEST_F(CameraViewTest, ReadingFollowsTheCompassOfTheLocationService)
{
    location::LocationManager::setFixedHeading(90);
    camera->startReading();
    EXPECT_EQ(camera->centerCoordinate().azimuth, 0) << "reported on the next turn";
    clock_->advance(0.01);
    EXPECT_NEAR(camera->centerCoordinate().azimuth, std::numbers::pi / 2, 1e-12);
    // The fixed heading is set on the class and would outlast this case, so it has to be withdrawn
    // for the ones that follow.
    location::LocationManager::setFixedHeading(std::nullopt);
}

TEST_F(CameraViewTest, OnceTheViewHasAppearedReadingFollowsTheAccelerometerToo)
{
    location::MotionManager::setFixedAcceleration(location::Acceleration{0, -0.5, -0.5});
    // The fixture loads the view but does not send viewWillAppear, and without that startReading
    // leaves the accelerometer alone. The inclination therefore stays 0 even though a tilted
    // reading is on offer.
    camera->startReading();
    clock_->advance(0.1);
    EXPECT_EQ(camera->centerCoordinate().inclination, 0) << "started before the view appeared: no motion";
    camera->cleanUp();

    auto shown = std::make_shared<ARGeoViewController>();
    shown->view();
    // This call has to come before startReading for motion to be read.
    shown->viewWillAppear(false);
    shown->startReading();
    clock_->advance(0.1);
    // Tilted back by 45 degrees, the smoothed reading gives atan(1) - π/2.
    EXPECT_NEAR(shown->centerCoordinate().inclination, std::atan(1.0) - std::numbers::pi / 2, 1e-9);
    EXPECT_TRUE(AppController::shared().motionManager().isAccelerometerActive());
    shown->cleanUp();
    EXPECT_FALSE(AppController::shared().motionManager().isAccelerometerActive());
    location::MotionManager::setFixedAcceleration(std::nullopt);
}

TEST_F(CameraViewTest, ListeningPassesTheSensorsOnAfterUsingThem)
{
    // Plays both delegates behind the camera and records what is passed on. It denies answering
    // anything but the calibration question, and that only while the flag is set; the headings are
    // expected to reach it all the same.
    struct Listener final : location::LocationManagerDelegate, location::AccelerometerDelegate {
        void locationManagerDidUpdateHeading(location::LocationManager&, double degrees) override
        {
            headings.push_back(degrees);
        }
        bool locationManagerShouldDisplayHeadingCalibration(location::LocationManager&) override { return false; }
        bool respondsToSelector(std::string_view selector) const override
        {
            return answersCalibration && selector == "locationManagerShouldDisplayHeadingCalibration:";
        }
        void accelerometerDidAccelerate(const location::Acceleration& acceleration) override
        {
            ys.push_back(acceleration.y);
        }
        std::vector<double> headings;
        std::vector<double> ys;
        bool answersCalibration = false;
    } listener;
    location::LocationManager compass;
    // The answer is true with no delegate and with one that does not claim the selector. The
    // delegate's own false counts once respondsToSelector confirms it.
    EXPECT_TRUE(camera->locationManagerShouldDisplayHeadingCalibration(compass)) << "nobody to ask";
    camera->setLocationDelegate(&listener);
    camera->setAccelerometerDelegate(&listener);
    EXPECT_TRUE(camera->locationManagerShouldDisplayHeadingCalibration(compass)) << "a delegate without an answer";
    listener.answersCalibration = true;
    EXPECT_FALSE(camera->locationManagerShouldDisplayHeadingCalibration(compass));
    location::LocationManager::setFixedHeading(45);
    location::MotionManager::setFixedAcceleration(location::Acceleration{0, -1, 0});
    camera->startListening();
    EXPECT_EQ(location::Accelerometer::shared().delegate(), camera.get());
    EXPECT_EQ(location::Accelerometer::shared().updateInterval(), 0.01);
    // At an interval of 0.01 s, 0.05 s brings five accelerometer readings, while the unchanging
    // heading is reported once.
    clock_->advance(0.05);
    EXPECT_EQ(listener.headings, std::vector<double>{45});
    EXPECT_NEAR(camera->centerCoordinate().azimuth, 0.785398, 1e-6);
    EXPECT_EQ(listener.ys.size(), 5u) << "100 readings a second";
    // The listener is a local object and is gone before TearDown runs, so the camera is stopped
    // while it still exists. The count staying at 5 afterwards shows that readings no longer
    // arrive.
    camera->cleanUp();
    EXPECT_EQ(location::Accelerometer::shared().delegate(), nullptr);
    clock_->advance(0.05);
    EXPECT_EQ(listener.ys.size(), 5u) << "nothing after cleanUp";
    location::LocationManager::setFixedHeading(std::nullopt);
    location::MotionManager::setFixedAcceleration(std::nullopt);
}

TEST_F(CameraViewTest, AtHalfScaleTheFarthestMarkerIsHalfItsSizeOnceTheOriginIsKnown)
{
    camera->setScaleViewsBasedOnDistance(true);
    camera->setMinimumScaleFactor(0.5);
    // Made without an origin, so it has a location but no distance yet. Setting the centre
    // location later calibrates it, and as the sole place it then also defines the maximum scale
    // distance.
    auto geographic = std::make_shared<ARGeoCoordinate>(
        ARGeoCoordinate::coordinateWithLocation({location::Location{0.001, 0.001}, 0}));
    camera->addCoordinates({geographic});
    EXPECT_EQ(camera->maximumScaleDistance(), 0) << "no origin yet";
    camera->updateLocations();  // a finite size without a distance to scale by
    camera->setCenterLocation({location::Location{0, 0}, 0});
    EXPECT_EQ(camera->maximumScaleDistance(), geographic->radialDistance);
    ARCoordinate center;
    // Equal steps north and east put the place at π/4. Looking the same way brings its marker to
    // the middle of the picture.
    center.azimuth = std::numbers::pi / 4;
    camera->setCenterCoordinate(center);
    camera->updateLocations();
    // The frame set is (110, 127, 100, 133): half the marker's size about
    // its point (160, 193.5); the layer's scale then applies on top.
    const ui::View& marker = *camera->coordinateViews()[0];
    EXPECT_NEAR(marker.center().x, 160, 1e-3);
    EXPECT_NEAR(marker.center().y, 193.5, 1e-3);
    EXPECT_EQ(marker.bounds().size, (ui::Size{100, 133}));
    EXPECT_FLOAT_EQ(marker.layer().transform.at(0, 0), 0.5f);
    // The frame must be worked out from the marker's original 200 by 266 each time. Halving the
    // current size instead would give 50 by 66.5 on the next tick.
    camera->updateLocations();
    camera->updateLocations();
    EXPECT_EQ(marker.bounds().size, (ui::Size{100, 133})) << "no further shrinking, tick after tick";
    EXPECT_EQ(maker.indexes, std::vector<int>{0}) << "a tick makes no view";
}

TEST_F(CameraViewTest, MarkersTurnByTheirAngleFromTheLineOfSight)
{
    camera->setRotateViewsBasedOnPerspective(true);
    const std::shared_ptr<ARCoordinate> ahead = place(0.0);
    const std::shared_ptr<ARCoordinate> right = place(0.2);
    camera->updateLocations();
    const ui::Transform3D& straight = camera->coordinateViews()[0]->layer().transform;
    EXPECT_FLOAT_EQ(straight.at(0, 0), 1) << "in the line of sight: not turned";
    // This matrix element carries the perspective, as if the eye were 300 points from the screen.
    // It is present even when the marker is not turned.
    EXPECT_FLOAT_EQ(straight.at(2, 3), 1.0f / 300);
    const ui::Transform3D& turned = camera->coordinateViews()[1]->layer().transform;
    // The turn grows in proportion to the angle off the line of sight: 0.2 / 0.3696 of π/6 is
    // 0.2833 rad, whose cosine is about 0.960.
    EXPECT_NEAR(turned.at(0, 0), std::cos(0.2 * std::numbers::pi / 6 / 0.3696), 1e-5);
}

TEST_F(CameraViewTest, CoordinatesAreRemovedWithTheirMarkersAndCleanUpStopsEverything)
{
    const std::shared_ptr<ARCoordinate> first = place(0.1);
    place(0.2);
    // Removal goes by equality, not identity: the copy of the first place removes the original and
    // its marker, and the blank coordinate matches nothing and is passed over.
    camera->removeCoordinates({std::make_shared<ARCoordinate>(*first), std::make_shared<ARCoordinate>()});
    ASSERT_EQ(camera->coordinates().size(), 1u);
    EXPECT_EQ(camera->coordinates()[0]->azimuth, 0.2);
    EXPECT_EQ(camera->coordinateViews().size(), 1u);

    foundation::NotificationCenter::defaultCenter().post("AppWillResignActive", nullptr, {});
    EXPECT_EQ(maker.removals, 1);
    // Gives the camera view a parent, so that cleanUp has something to detach it from.
    ui::View host;
    host.addSubview(camera->view());
    EXPECT_TRUE(camera->isUpdating());
    camera->cleanUp();
    EXPECT_FALSE(camera->isUpdating());
    EXPECT_EQ(camera->view()->superview(), nullptr);
    EXPECT_TRUE(camera->coordinates().empty());
    EXPECT_EQ(camera->delegate(), nullptr);
}

// A device with a camera, before the camera view loads its view.
class CameraCaptureTest : public ScreensTest {
protected:
    // The device must have its camera before anything asks for the controller's view, because
    // loading that view is what opens the capture session. Nothing here may touch it early.
    void SetUp() override
    {
        ScreensTest::SetUp();
        ui::DeviceFacts facts;
        facts.hasCamera = true;
        useDevice(facts);
    }
    void TearDown() override
    {
        camera->cleanUp();
        clock_->advance(1);
        // These two switches belong to the classes, not to one camera, and are put back after each
        // case, whether or not the case used them.
        media::CaptureDevice::setInputsFail(false);
        location::SensorScript::setCurrent(std::nullopt);
        ScreensTest::TearDown();
    }
    std::shared_ptr<ARGeoViewController> camera = std::make_shared<ARGeoViewController>();
};

TEST_F(CameraCaptureTest, LoadingFilmsWithTheBackCameraUntilCleanUp)
{
    ui::View& root = *camera->view();
    // Holding the session and, below, the preview keeps both alive after the camera lets go of
    // them, so their state can still be read after cleanUp.
    const std::shared_ptr<media::CaptureSession> session = camera->captureSession();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(session->sessionPreset(), media::kCaptureSessionPresetHigh);
    ASSERT_EQ(session->inputs().size(), 1u);
    EXPECT_EQ(session->inputs()[0]->device()->position(), media::CaptureDevicePosition::Back);
    const std::shared_ptr<media::CaptureVideoPreviewLayer> preview = camera->captureVideoPreviewLayer();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->videoGravity(), media::VideoGravity::ResizeAspectFill);
    EXPECT_EQ(preview->frame(), ui::Rect(0, 0, 320, 387));
    EXPECT_EQ(root.frame(), ui::Rect(0, 0, 320, 387));
    EXPECT_EQ(root.subviews().front().get(), preview.get()) << "behind the arrow and the markers";

    // Calling this again reuses the running session and the existing preview, and only places the
    // preview anew.
    camera->addPreviewLayer();
    EXPECT_EQ(preview->frame(), ui::Rect(0, 250, 320, 397));
    EXPECT_EQ(camera->captureSession(), session) << "the same session";

    foundation::LogCapture log;
    session->reportRuntimeError("media services were reset");
    EXPECT_TRUE(log.contains("Error in camera media services were reset"));
    EXPECT_TRUE(session->isRunning()) << "nothing else changes";

    camera->cleanUp();
    EXPECT_FALSE(session->isRunning());
    EXPECT_EQ(preview->superview(), nullptr);
    EXPECT_EQ(camera->captureSession(), nullptr);
}

TEST_F(CameraCaptureTest, ACameraThatCannotBeOpenedShowsNoPictureButTheMarkers)
{
    // Has to be set before the view loads, since that is when the camera input is opened.
    media::CaptureDevice::setInputsFail(true);
    foundation::LogCapture log;
    camera->view();
    EXPECT_TRUE(log.contains("Error in camera Back Camera cannot be opened"));
    EXPECT_EQ(camera->captureVideoPreviewLayer(), nullptr);
    // Without a picture the view is not given a size either, so the frame is set by hand below
    // before a marker is placed.
    EXPECT_EQ(camera->view()->frame(), ui::Rect{});
    camera->addPreviewLayer();
    EXPECT_EQ(camera->captureVideoPreviewLayer(), nullptr);

    MarkerMaker maker;
    camera->setDelegate(&maker);
    camera->view()->setFrame({0, 0, 320, 387});
    camera->addCoordinates({std::make_shared<ARCoordinate>(ARCoordinate::coordinateWithRadialDistance(100, 0, 0.1))});
    // No update is requested here: the camera's own repeating update must run within 0.06 s and
    // put the marker on the overlay.
    clock_->advance(0.06);
    EXPECT_NE(camera->coordinateViews()[0]->superview(), nullptr);
}

TEST_F(CameraCaptureTest, AGivenLocationManagerReportsToTheCameraViewAndItsDelegate)
{
    // Keeps location fixes and failures apart, so the case can check that each kind is passed on
    // by the camera.
    struct Listener final : location::LocationManagerDelegate {
        void locationManagerDidUpdateToLocationFromLocation(location::LocationManager&,
                                                            const location::Location& newLocation,
                                                            const std::optional<location::Location>&) override
        {
            fixes.push_back(newLocation);
        }
        void locationManagerDidFailWithError(location::LocationManager&, const std::string& error) override
        {
            errors.push_back(error);
        }
        std::vector<location::Location> fixes;
        std::vector<std::string> errors;
    } listener;
    quorva::test::TemporaryDirectory folder;
    // The store names a file that was not created and the script holds headings alone, so the
    // first request for a location has nothing to report and ends in kLocationUnknown.
    location::LocationManager::setStorePath(folder.file("nowhere.txt"));
    location::SensorScript::setCurrent(location::SensorScript::parse("0 heading 90\n0.5 heading 180\n").script);

    auto manager = std::make_shared<location::LocationManager>();
    // Replaces the fixture's camera before its view was loaded. The constructor makes the camera
    // the manager's delegate, and TearDown later cleans up this one.
    camera = std::make_shared<ARGeoViewController>(manager);
    EXPECT_EQ(manager->delegate(), camera.get());
    camera->setLocationDelegate(&listener);
    manager->startUpdatingLocation();
    manager->startUpdatingHeading();
    clock_->advance(0.1);
    EXPECT_EQ(listener.errors, std::vector<std::string>{location::LocationManager::kLocationUnknown});
    EXPECT_NEAR(camera->centerCoordinate().azimuth, std::numbers::pi / 2, 1e-12);
    // The clock now stands at 0.6 s, past the script's second entry at 0.5 s, so the heading goes
    // from 90 to 180 degrees.
    clock_->advance(0.5);
    EXPECT_NEAR(camera->centerCoordinate().azimuth, std::numbers::pi, 1e-12) << "the script's second heading";

    location::LocationManager::setFixedLocation(location::Location{48.85, 2.35});
    // The earlier request failed, so updating is started again now that a location is fixed.
    manager->startUpdatingLocation();
    camera->startReading();
    EXPECT_EQ(camera->locationManager(), manager) << "reading keeps the given manager";
    clock_->advance(0.1);
    // The inner parentheses are for the macro: braces do not shield the comma between the
    // coordinates from the preprocessor.
    EXPECT_EQ(listener.fixes, std::vector<location::Location>{(location::Location{48.85, 2.35})});
    location::LocationManager::setFixedLocation(std::nullopt);
    location::LocationManager::setStorePath("");
    // The manager outlives the camera's work, so cleanUp must withdraw the camera as its delegate.
    camera->cleanUp();
    EXPECT_EQ(manager->delegate(), nullptr);
}

}  // namespace
}  // namespace quorva::test
