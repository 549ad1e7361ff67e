/*
 * Sets up the simulated device from the options and runs the conversation without the engine.
 * prepareHost writes the options into process-wide settings and registers the answer providers;
 * converseOnScreen does not call it, so it has to run earlier. converseOnScreen prepares the host,
 * opens the input, makes the model, follows the location, starts the screen and hands it the lines
 * one at a time. The helpers report failure through an error text, which converseOnScreen prints
 * before returning 1, whereas prepareHost prints its own and returns 2.
 */
#include "app/host/HostProgram.h"

#include "app/answers/AnswerServices.h"
#include "app/answers/EncyclopediaAndChatProviders.h"
#include "app/answers/KnowledgeProviders.h"
#include "app/answers/PlaceAndMovieProviders.h"
#include "app/dialog/LibraryMusicPlayer.h"
#include "app/dialog/Model.h"
#include "app/dialog/MusicFinder.h"
#include "app/host/AppController.h"
#include "app/host/HostDeviceCapabilities.h"
#include "app/host/HostOptions.h"
#include "app/host/ResultRecordSources.h"
#include "app/host/ScreenHost.h"
#include "app/screens/ScreenDeviceCapabilities.h"
#include "Frameworks/calendar/EventStore.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/contacts/AddressBook.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/location/LocationManager.h"
#include "Frameworks/location/SensorScript.h"
#include "Frameworks/media/AudioFileDecoder.h"
#include "Frameworks/media/AudioInputQueue.h"
#include "Frameworks/media/CaptureDevice.h"
#include "Frameworks/media/MediaLibrary.h"
#include "Frameworks/network/Reachability.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace quorva {

namespace {

// Every service at one server, keeping the keys and accounts of the settings
// file. False when the address is no http or https address.
bool pointServicesAt(const std::string& url)
{
    // Works on a copy, so an address that is refused leaves the current settings as they were.
    auto settings = std::make_shared<foundation::DeploymentSettings>(*foundation::DeploymentSettings::current());
    settings->pointEveryServiceAt(url);
    if (!settings->host(foundation::DeploymentSettings::kChatService))
        return false;
    foundation::DeploymentSettings::setCurrent(settings);
    return true;
}

// The device's location follows the fixes of the setting or the script; the
// first is known before the first question.
void followDeviceLocation(location::LocationManager& manager)
{
    const std::vector<location::Location> fixes = location::LocationManager::scriptedFixes();
    if (!fixes.empty())
        quorva::AppController::shared().setCurrentLocation(fixes.front());
    // The callback captures nothing and reaches the controller through shared(), so it does not
    // depend on this function's locals after it returns.
    manager.startUpdatingLocation(
        [](const location::Location& fix) { quorva::AppController::shared().setCurrentLocation(fix); });
}

// The conversation on the phone's screen: each line is typed into it or, when
// it begins with "/", touches it.
int converseOnScreen(std::istream& input, bool interactive, ScreenHost& host)
{
    // The app model lives for the whole run, made before anything of the
    // dialog engine runs, as at an app's launch.
    const auto model = std::make_shared<quorva::Model>();
    quorva::AppController::shared().setTheModel(model);
    // Lives in this function rather than in followDeviceLocation, so that it outlasts the whole
    // loop over the input.
    location::LocationManager locationManager;
    followDeviceLocation(locationManager);
    host.start();

    // handleLine returns only after the step has settled or its time limit has passed, so the next
    // line is not read before that.
    forEachInputLine(input, interactive, [&host](const std::string& line) { host.handleLine(line); });
    return 0;
}

// The recorder hears the end of a spoken file as this much silence.
constexpr foundation::TimeInterval kSilenceAfterVoice = 2;

}  // namespace

void forEachInputLine(std::istream& input, bool interactive, const std::function<void(const std::string&)>& handle)
{
    std::string line;
    for (;;) {
        if (interactive) {
            std::fputs("> ", stdout);
            std::fflush(stdout);
        }
        if (!std::getline(input, line))
            break;
        // getline removes only the line feed, so text from a file with CR LF line ends keeps the
        // CR. It has to go before the blank test, which would otherwise take a lone CR for text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            handle(line);
    }
    if (interactive)
        std::fputs("\n", stdout);
}

bool prepareScreenHost(ScreenHost& host, const HostOptions& options, std::string& error)
{
    if (!host.prepare(error))
        return false;
    // The recorder that the microphone starts hears the spoken question.
    if (options.voicePath) {
        // Decoded here to find out its length and to refuse an unreadable file before the
        // conversation starts.
        const std::optional<media::DecodedAudio> voice = media::decodeAudioFile(*options.voicePath, &error);
        if (!voice)
            return false;
        media::AudioInputQueue::setCaptureSource(*options.voicePath);
        const std::string& path = *options.voicePath;
        // Gives the stem that the answers' file names are built on: "q.wav" becomes "q". The
        // comparison is case-sensitive, so "q.WAV" is kept whole.
        host.speakAnswersInto(path.ends_with(".wav") ? path.substr(0, path.size() - 4) : path);
        // samples counts all channels together, hence both divisions: 96000 samples in 2 channels
        // at 48000 a second last 1 second, and the limit becomes 3. ScreenHost's endRecording
        // touches the microphone button when a recording is still running after that time.
        host.setLongestRecording(static_cast<double>(voice->samples.size()) / voice->channels / voice->rate +
                                 kSilenceAfterVoice);
    }
    return true;
}

std::unique_ptr<std::istream> openInput(const HostOptions& options, bool& interactive, std::string& error)
{
    interactive = false;
    if (!options.inputPath) {
        interactive = isatty(STDIN_FILENO) != 0;
        // A second stream over cin's buffer: the caller can own and destroy it like a file, since
        // an istream does not delete its buffer.
        return std::make_unique<std::istream>(std::cin.rdbuf());
    }
    auto file = std::make_unique<std::ifstream>(*options.inputPath);
    if (!*file) {
        error = "cannot read " + *options.inputPath;
        return nullptr;
    }
    return file;
}

int converseOnScreen(const HostOptions& options)
{
    ScreenHost host(stdout, options.screensPath.value_or(""));
    std::string error;
    bool interactive = false;
    std::unique_ptr<std::istream> input;
    // The input is opened only if the host could be prepared, so error holds the message of the
    // step that failed.
    if (!prepareScreenHost(host, options, error) || !(input = openInput(options, interactive, error))) {
        std::fprintf(stderr, "quorva: %s\n", error.c_str());
        return 1;
    }
    return converseOnScreen(*input, interactive, host);
}

// Stops at the first setting that fails and keeps those already made. The options must have passed
// HostOptions::parse, which checked the texts for location and heading.
int prepareHost(const HostOptions& hostOptions)
{
    const HostOptions* options = &hostOptions;
    ui::DeviceFacts device = options->isPad ? ui::DeviceFacts::pad() : ui::DeviceFacts::phone();
    device.hasCamera = options->hasCamera;
    // The capabilities object copies the options, so it does not matter how long the caller keeps
    // them.
    quorva::ScreenDeviceCapabilities::installForDevice(device,
                                                       std::make_shared<quorva::HostDeviceCapabilities>(*options));
    if (options->contactsPath)
        contacts::AddressBook::setStorePath(*options->contactsPath);
    if (options->calendarPath)
        calendar::EventStore::setStorePath(*options->calendarPath);
    if (options->musicPath)
        media::MediaLibrary::setStorePath(*options->musicPath);
    if (options->gamesPath)
        games::GameCenterStore::setStorePath(*options->gamesPath);
    if (options->outboxPath)
        compose::Outbox::setStorePath(*options->outboxPath);
    compose::Outbox::setSendingFails(options->sendingFails);
    if (options->location)
        location::LocationManager::setFixedLocation(location::Location::fromText(*options->location));
    if (options->heading)
        location::LocationManager::setFixedHeading(quorva::HostOptions::headingDegrees(*options->heading));
    if (options->sensorsPath) {
        location::ParsedSensorScript parsed = location::SensorScript::load(*options->sensorsPath);
        if (!parsed.script) {
            std::fprintf(stderr, "quorva: %s\n", parsed.error.c_str());
            return 2;
        }
        location::SensorScript::setCurrent(std::move(parsed.script));
    }
    if (options->cameraPicturePath) {
        if (const std::string error = media::CaptureDevice::setBackCameraPictureFile(*options->cameraPicturePath);
            !error.empty()) {
            std::fprintf(stderr, "quorva: %s\n", error.c_str());
            return 2;
        }
    }
    // Tests whether a choice was made, not what it is: --offline arrives as a set optional holding
    // false.
    if (options->online) {
        network::Reachability::setStatusOverride(*options->online ? network::NetworkStatus::ReachableViaWiFi
                                                                  : network::NetworkStatus::NotReachable);
    }

    // Comes before the providers are registered, so a refused address returns with none of them
    // installed.
    if (options->servicesURL && !pointServicesAt(*options->servicesURL)) {
        std::fprintf(stderr, "quorva: --services needs an http or https address, not %s\n",
                     options->servicesURL->c_str());
        return 2;
    }
    quorva::installAnswerServices();
    quorva::IMusicFinder::install(std::make_shared<quorva::MusicFinder>());
    quorva::LibraryMusicPlayer::installSystemPlayer();
    quorva::registerKnowledgeProviders();
    quorva::registerEncyclopediaAndChatProviders();
    quorva::registerPlaceAndMovieProviders();
    quorva::installResultRecordSources();
    return 0;
}

}  // namespace quorva
