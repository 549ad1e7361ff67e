// quorva: the assistant in a terminal. Each line typed (or read from a file or
// pipe) is one utterance; the conversation is shown as it unfolds.

#include "app/answers/AnswerServices.h"
#include "app/answers/EncyclopediaAndChatProviders.h"
#include "app/answers/KnowledgeProviders.h"
#include "app/answers/PlaceAndMovieProviders.h"
#include "app/dialog/ActionStack.h"
#include "app/dialog/Context.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/LibraryMusicPlayer.h"
#include "app/dialog/Model.h"
#include "app/dialog/MusicFinder.h"
#include "app/host/ActionPerformer.h"
#include "app/host/ActionPrinter.h"
#include "app/host/AppController.h"
#include "app/host/ConversationPrinter.h"
#include "app/host/HostDeviceCapabilities.h"
#include "app/host/HostOptions.h"
#include "app/host/ResultRecordSources.h"
#include "app/host/ScreenHost.h"
#include "app/host/VoiceQuestion.h"
#include "app/screens/ScreenDeviceCapabilities.h"
#include "Frameworks/calendar/EventStore.h"
#include "Frameworks/contacts/AddressBook.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/location/LocationManager.h"
#include "Frameworks/media/AudioFileDecoder.h"
#include "Frameworks/media/AudioInputQueue.h"
#include "Frameworks/media/MediaLibrary.h"
#include "Frameworks/network/Reachability.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A question may try its provider, the encyclopedia and the chat answer, each
// with a request that gives up after a minute.
constexpr foundation::TimeInterval longestAnswerWait = 150;

// Questions are answered on the run loop: the next line is read once the
// question under way has its answer, or has given up.
void waitForAnswer(const quorva::ContextHandler& handler)
{
    foundation::RunLoop::main().runUntil(
        [&handler] {
            const std::shared_ptr<quorva::ActionStack>& stack = handler.contextStack();
            return stack->count() != 1 || !stack->topElement()->shouldWaitForAnswer();
        },
        longestAnswerWait);
}

// Every service at one server, keeping the keys and accounts of the settings
// file. False when the address is no http or https address.
bool pointServicesAt(const std::string& url)
{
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
    manager.startUpdatingLocation(
        [](const location::Location& fix) { quorva::AppController::shared().setCurrentLocation(fix); });
}

// Every line of the input that holds more than blanks, without its line end;
// a prompt before each when a person types them.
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
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            handle(line);
    }
    if (interactive)
        std::fputs("\n", stdout);
}

// voice, when given, speaks every answer; the next line waits for it.
int converse(std::istream& input, bool interactive, quorva::VoiceAnswers* voice = nullptr)
{
    // The app model lives for the whole run, made before anything of the
    // dialog engine runs, as at an app's launch.
    const auto model = std::make_shared<quorva::Model>();
    quorva::AppController::shared().setTheModel(model);
    quorva::ConversationPrinter printer(stdout);
    const quorva::ActionPrinter actions(stdout);
    quorva::ActionPerformer screen;
    model->createContextHandlerWithDelegate(&printer);
    const std::shared_ptr<quorva::ContextHandler> handler = model->contextHandler();
    location::LocationManager locationManager;
    followDeviceLocation(locationManager);
    printer.showIdleCharacter();
    if (voice)
        printer.setSpeaker([voice](const std::string& text) { voice->speak(text); });

    forEachInputLine(input, interactive, [&](const std::string& line) {
        printer.converse(*handler, line);
        waitForAnswer(*handler);
        screen.answerPendingConfirmation(*handler, printer);
        if (voice)
            foundation::RunLoop::main().runUntil([voice] { return !voice->busy(); }, longestAnswerWait);
    });
    handler->setDelegate(nullptr);
    quorva::AppController::shared().setTheModel(nullptr);
    return 0;
}

// The conversation on the phone's screen: each line is typed into it or, when
// it begins with "/", touches it.
int converseOnScreen(std::istream& input, bool interactive, quorva::ScreenHost& host)
{
    const auto model = std::make_shared<quorva::Model>();
    quorva::AppController::shared().setTheModel(model);
    const quorva::ActionPrinter actions(stdout);
    location::LocationManager locationManager;
    followDeviceLocation(locationManager);
    host.start();

    forEachInputLine(input, interactive, [&](const std::string& line) { host.handleLine(line); });
    return 0;
}

// The recorder hears the end of a spoken file as this much silence.
constexpr foundation::TimeInterval kSilenceAfterVoice = 2;

// Runs the screen on the file of utterances, or on standard input.
int converseOnScreen(const quorva::HostOptions& options)
{
    quorva::ScreenHost host(stdout, *options.screensPath);
    std::string error;
    if (!host.prepare(error)) {
        std::fprintf(stderr, "quorva: %s\n", error.c_str());
        return 1;
    }
    // The recorder that the microphone starts hears the spoken question.
    if (options.voicePath) {
        const std::optional<media::DecodedAudio> voice = media::decodeAudioFile(*options.voicePath, &error);
        if (!voice) {
            std::fprintf(stderr, "quorva: %s\n", error.c_str());
            return 1;
        }
        media::AudioInputQueue::setCaptureSource(*options.voicePath);
        host.setLongestRecording(static_cast<double>(voice->samples.size()) / voice->channels / voice->rate +
                                 kSilenceAfterVoice);
    }
    if (options.inputPath) {
        std::ifstream file(*options.inputPath);
        if (!file) {
            std::fprintf(stderr, "quorva: cannot read %s\n", options.inputPath->c_str());
            return 1;
        }
        return converseOnScreen(file, false, host);
    }
    return converseOnScreen(std::cin, isatty(STDIN_FILENO) != 0, host);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<quorva::HostOptions> options =
        quorva::HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "quorva: %s\n%s", error.c_str(), quorva::HostOptions::usage());
        return 2;
    }
    if (options->showUsage) {
        std::fputs(quorva::HostOptions::usage(), stdout);
        return 0;
    }
    // The host's device has a camera: its picture is a plain colour.
    ui::DeviceFacts device = options->isPad ? ui::DeviceFacts::pad() : ui::DeviceFacts::phone();
    device.hasCamera = true;
    quorva::ScreenDeviceCapabilities::installForDevice(device,
                                                       std::make_shared<quorva::HostDeviceCapabilities>(*options));
    if (options->contactsPath)
        contacts::AddressBook::setStorePath(*options->contactsPath);
    if (options->calendarPath)
        calendar::EventStore::setStorePath(*options->calendarPath);
    if (options->musicPath)
        media::MediaLibrary::setStorePath(*options->musicPath);
    if (options->location)
        location::LocationManager::setFixedLocation(location::Location::fromText(*options->location));
    if (options->heading)
        location::LocationManager::setFixedHeading(quorva::HostOptions::headingDegrees(*options->heading));
    if (options->online) {
        network::Reachability::setStatusOverride(*options->online ? network::NetworkStatus::ReachableViaWiFi
                                                                  : network::NetworkStatus::NotReachable);
    }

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

    if (options->screensPath)
        return converseOnScreen(*options);
    if (options->voicePath) {
        std::string voiceError;
        const std::optional<std::string> heard = quorva::recogniseVoiceFile(*options->voicePath, voiceError);
        if (!heard) {
            std::fprintf(stderr, "quorva: %s\n", voiceError.c_str());
            return 1;
        }
        std::printf("Heard: %s\n", heard->c_str());
        const std::string& path = *options->voicePath;
        const std::string stem = path.ends_with(".wav") ? path.substr(0, path.size() - 4) : path;
        quorva::VoiceAnswers voice(stem, stdout);
        std::istringstream question(*heard);
        return converse(question, false, &voice);
    }
    if (options->inputPath) {
        std::ifstream file(*options->inputPath);
        if (!file) {
            std::fprintf(stderr, "quorva: cannot read %s\n", options->inputPath->c_str());
            return 1;
        }
        return converse(file, false);
    }
    return converse(std::cin, isatty(STDIN_FILENO) != 0);
}
