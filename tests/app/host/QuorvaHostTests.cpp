// Runs the quorva program on piped input and reads what it shows.

#include "tests/support/TemporaryDirectory.h"
#include "tools/fakeservices/FakeServices.h"
#include "tools/fakeservices/FakeSpeechReplies.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace quorva {
namespace {

struct HostRun {
    std::string output;
    // Stays -1 when the program could not be started or did not end by a normal exit, so it cannot
    // be mistaken for a code the program returned.
    int exitCode = -1;
};

// Inside single quotes the shell treats every character literally except the quote itself. Each
// quote therefore closes the string, adds an escaped quote and opens the string again: it's
// becomes 'it'\''s'.
std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Feeds input to the program (standard error joined to the output). The
// program keeps its settings in a private folder, never the user's; its
// deployment settings file holds servicesSettings when that is given.
HostRun runHost(const std::string& arguments, const std::string& input, const std::string& servicesSettings = "")
{
    // A new folder for each run, so settings, keys or logins stored by one run are not there for
    // the next.
    test::TemporaryDirectory folder;
    const std::string inputFile = folder.file("input.txt");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the file.
    std::ofstream(inputFile) << input;
    if (!servicesSettings.empty()) {
        // The program looks for its settings in "quorva" below XDG_CONFIG_HOME. An ofstream does
        // not create folders, so this one has to exist first.
        std::filesystem::create_directories(folder.file("quorva"));
        std::ofstream(folder.file("quorva/services.json")) << servicesSettings;
    }
    // The arguments go in unquoted so that the shell splits them into words; callers must pass
    // paths through shellQuoted themselves.
    const std::string command = "XDG_CONFIG_HOME=" + shellQuoted(folder.path()) + " " +
                                shellQuoted(QUORVA_HOST_PROGRAM) + " " + arguments + " < " +
                                shellQuoted(inputFile) + " 2>&1";
    HostRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // fread gives 0 at the end of the output, so this reads until the program has closed it.
    // Stopping earlier could leave the program blocked on a full pipe or cut off its last lines.
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, read);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the code itself: on Linux an exit with 2 arrives as 512,
    // from which WEXITSTATUS takes 2. Without a normal exit there is no code to take.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool shows(const HostRun& run, const std::string& line)
{
    // The line end is part of the search, so the text must reach the end of its line, though it
    // may start in the middle of one. The text may span several lines, which then have to follow
    // each other directly.
    return run.output.find(line + "\n") != std::string::npos;
}

// Speaks a knowledge question into a voice file; answers espeak-ng's exit code.
int speakTheQuestionInto(const std::string& voiceFile)
{
    // Callers assert that this is 0, so a machine without espeak-ng fails those tests instead of
    // skipping them.
    return std::system(("espeak-ng -v en-us -w " + shellQuoted(voiceFile) + " 'what is the capital of France'").c_str());
}

// Runs the host online against the fake services, its microphone hearing the
// voice file and its screens written into a folder.
HostRun runHostHearing(const fakeservices::FakeServices& services, const std::string& voiceFile,
                       const std::string& screensFolder, const std::string& input)
{
    // The voice file and the folder are quoted here, so callers hand over plain paths.
    return runHost("--online --services " + services.baseURL() + " --voice " + shellQuoted(voiceFile) + " --screens " +
                       shellQuoted(screensFolder),
                   input);
}

TEST(QuorvaHost, CallIsChosenOnlyWhenTheDeviceCanPlaceCalls)
{
    // A row is printed as its number and the words in quotes, with the answer below it indented by
    // two blanks.
    const HostRun able = runHost("--online", "call mom\n");
    EXPECT_EQ(able.exitCode, 0);
    EXPECT_TRUE(shows(able, "You: call mom")) << able.output;
    EXPECT_TRUE(shows(able, "Row 1: \"call mom\"\n  Who would you like to call?")) << able.output;

    const HostRun unable = runHost("--online --no-calls", "call mom\n");
    EXPECT_EQ(unable.exitCode, 0);
    EXPECT_TRUE(shows(unable, "You: call mom")) << unable.output;
    // Searched for directly instead of with shows, so that the question is noticed anywhere in the
    // output, even within a longer line.
    EXPECT_EQ(unable.output.find("Who would you like to call?"), std::string::npos) << unable.output;
}

TEST(QuorvaHost, EachLineIsOneUtteranceUntilTheInputEnds)
{
    // Five line ends and one unfinished line, but only three utterances: the empty line and the
    // one of blanks must give neither a "You:" nor a row.
    const HostRun run = runHost("--online", "\nstop the music\n   \nwhat is the capital of France\nset an alarm");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Row 1: \"stop the music\"\n  Please give the song or artist name or album title."))
        << run.output;
    EXPECT_TRUE(shows(run, "Row 2: \"what is the capital of France\"")) << run.output;
    // The last line needs no line end.
    EXPECT_TRUE(shows(run, "Row 3: \"set an alarm\"\n  When should I set an alarm?")) << run.output;
    EXPECT_EQ(run.output.find("You: \n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Row 4:"), std::string::npos) << run.output;
}

TEST(QuorvaHost, ReadsAFileNamedOnTheCommandLine)
{
    test::TemporaryDirectory folder;
    std::ofstream(folder.file("lines.txt")) << "send an email to Bob\n";
    // Standard input is empty, so the words can only have come from the named file.
    const HostRun run = runHost("--online --no-mail " + shellQuoted(folder.file("lines.txt")), "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "You: send an email to Bob")) << run.output;
    EXPECT_TRUE(shows(run, "Row 1: \"send an email to Bob\"")) << run.output;
    // A device without mail has no mail to write.
    EXPECT_EQ(run.output.find("send an email?"), std::string::npos) << run.output;
}

TEST(QuorvaHost, CallAsksWhichContactAndShowsTheCallItWouldPlace)
{
    const std::string book = shellQuoted(std::string(QUORVA_SOURCE_DIR) + "/data/contacts.vcf");
    // Each utterance takes a row of its own: the first "call anna" and "two" are rows 1 and 2, and
    // the second pair is rows 3 and 4. The second list is left open on purpose so that "cancel"
    // has something to end.
    const HostRun run = runHost("--online --contacts " + book, "call anna\ntwo\ncall anna\ncancel\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Status: I have found 2 possible matches, Select which one you would like to call."))
        << run.output;
    EXPECT_TRUE(shows(run, "Row 1: \"call anna\"\n  1\n  Anna Berg\n  2\n  Anna Lind")) << run.output;
    // The number is dialled without its blanks.
    EXPECT_TRUE(shows(run, "Row 2: \"two\"\n  I hope you had a good talk.\nOpens: tel://+46707654321")) << run.output;
    EXPECT_TRUE(shows(run, "Row 4: \"cancel\"\n  Action cancelled.")) << run.output;

    // Offline, the keyboard says so and nothing is dialled.
    const HostRun offline = runHost("--offline --contacts " + book, "call anna lind\n");
    // The request is refused before it becomes a row, so neither a row nor a dialled number may
    // appear.
    EXPECT_TRUE(shows(offline, "Alert: Sorry: No Internet Connection [OK]")) << offline.output;
    EXPECT_EQ(offline.output.find("Row 1:"), std::string::npos) << offline.output;
    EXPECT_EQ(offline.output.find("Opens:"), std::string::npos) << offline.output;
}

TEST(QuorvaHost, AlarmIsWrittenToTheCalendarFile)
{
    test::TemporaryDirectory folder;
    const std::string calendarFile = folder.file("calendar.ics");
    const HostRun run = runHost("--online --calendar " + shellQuoted(calendarFile), "set an alarm\n7 PM\nyes\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Status: When should I set an alarm?")) << run.output;
    // Only the start of the sentence is compared, because the time that follows depends on the day
    // of the run.
    EXPECT_NE(run.output.find("Row 3: \"yes\"\n  Ok, I will set alarm at "), std::string::npos) << run.output;
    std::ifstream file(calendarFile);
    // A default-made iterator marks the end of the stream, so the pair copies the whole file. A
    // calendar that was never written reads as empty and fails the checks below.
    const std::string calendar((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(calendar.find("SUMMARY:Alarm Set via Quorva"), std::string::npos) << calendar;
    // In the iCalendar format -PT1S means one second before the event starts.
    EXPECT_NE(calendar.find("TRIGGER:-PT1S"), std::string::npos) << calendar;
}

TEST(QuorvaHost, PlaysFromTheMusicLibrary)
{
    const std::string library = shellQuoted(std::string(QUORVA_SOURCE_DIR) + "/data/music.json");
    // "play halo" leads straight to a song, while "play coldplay" offers several, from which
    // "three" picks by position. That answer is the third utterance and so row 3.
    const HostRun run = runHost("--online --music " + library, "play halo\nplay coldplay\nthree\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Row 1: \"play halo\"\n  Now playing Halo, by Beyoncé.")) << run.output;
    EXPECT_TRUE(shows(run, "Row 3: \"three\"\n  Now playing Clocks, by Coldplay.")) << run.output;
}

TEST(QuorvaHost, HelpPrintsTheUsageAndDoesNothingElse)
{
    const HostRun help = runHost("--help", "call mom\n");
    // The input holds a request, so the missing "You:" shows that it was not taken up.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: quorva"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("You:"), std::string::npos) << help.output;
}

TEST(QuorvaHost, BadEngineArgumentsAreRefusedWithUsage)
{
    // The test creates neither b nor f, so these messages come from checking the arguments alone.
    // "2x" starts with a number and must still be refused, and --gles at the end has no value at
    // all.
    const std::pair<const char*, const char*> cases[] = {
        {"--bundle", "--bundle needs the engine's bundle folder"},
        {"--bundle b --gles 3", "--gles takes 1 (OpenGL ES 1.1) or 2 (OpenGL ES 2.0)"},
        {"--bundle b --gles", "--gles takes 1 (OpenGL ES 1.1) or 2 (OpenGL ES 2.0)"},
        {"--bundle b --frames f --frame-every 0", "--frame-every needs a whole number above 0"},
        {"--bundle b --frames f --frame-every 2x", "--frame-every needs a whole number above 0"},
        {"--frames f", "--frames needs --bundle: only the engine presents frames"},
    };
    for (const auto& [arguments, message] : cases) {
        const HostRun run = runHost(arguments, "");
        EXPECT_EQ(run.exitCode, 2) << arguments;
        // The usage has to follow the message directly, on the next line.
        EXPECT_NE(run.output.find(std::string("quorva: ") + message + "\nusage: quorva"), std::string::npos)
            << run.output;
    }
}

// Without the engine a wait lets the screen's own timers run; a wait of no
// length is an unknown command.
TEST(QuorvaHost, WaitRunsTheScreenForItsSeconds)
{
    const HostRun run = runHost("--online", "/wait 0.5\n/wait soon\n");
    EXPECT_EQ(run.exitCode, 0);
    // Accepting the first wait is shown only by the absence of a complaint; its length is not
    // measured.
    EXPECT_EQ(run.output.find("Unknown command: /wait 0.5"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Unknown command: /wait soon (commands: /tap NAME"), std::string::npos) << run.output;
}

TEST(QuorvaHost, BadArgumentsAreRefusedWithUsage)
{
    const HostRun unknown = runHost("--fly", "");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("unknown option --fly"), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("usage: quorva"), std::string::npos);

    const HostRun noBook = runHost("--contacts", "");
    EXPECT_EQ(noBook.exitCode, 2);
    EXPECT_NE(noBook.output.find("--contacts needs the address book's file"), std::string::npos) << noBook.output;

    // Latitudes end at 90, so 91 is refused although it is a well-formed number.
    const HostRun badLocation = runHost("--location 91,0", "");
    EXPECT_EQ(badLocation.exitCode, 2);
    EXPECT_NE(badLocation.output.find("--location needs LAT,LON in degrees, not 91,0"), std::string::npos)
        << badLocation.output;

    // The arguments are in order here and only the file cannot be read, so the code is 1 instead
    // of the 2 used for a wrong command line.
    const HostRun missing = runHost("/nonexistent/lines.txt", "");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot read /nonexistent/lines.txt"), std::string::npos) << missing.output;
}

TEST(QuorvaHost, AnswersQuestionsThroughTheFakeServicesWithoutTheInternet)
{
    fakeservices::FakeServices services;
    // Started before the run because its base address goes on the command line; asserted because
    // no answer could come without it.
    ASSERT_TRUE(services.start());
    // The file's hosts are replaced by --services; its account stays.
    const std::string settings = R"({"directAnswer": {"host": "https://answers.invalid",
        "api_account_id": "account_demo", "api_password": "password_demo"}})";
    const HostRun run = runHost("--online --services " + services.baseURL(),
                                "what is the capital of France\nhow are you\nwho was Ada Lovelace\nis Mercury a planet\n",
                                settings);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Row 1: \"what is the capital of France\"\n  Paris is the capital of France.")) << run.output;
    EXPECT_TRUE(shows(run, "Row 2: \"how are you\"\n  I am fine, thanks for asking.")) << run.output;
    // The direct-answer service knows nothing of her: the encyclopedia does.
    EXPECT_TRUE(shows(run, "Row 3: \"who was Ada Lovelace\"\n  Ada Lovelace\n  Ada Lovelace  was an English "
                           "mathematician who wrote the first published program for a computing machine."))
        << run.output;
    // No service knows this one: the chat answer held in reserve is given.
    EXPECT_TRUE(shows(run, "Row 4: \"is Mercury a planet\"\n  I am only a stand-in chat service, but I am listening."))
        << run.output;
    EXPECT_EQ(run.output.find("No Internet connection"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("password_demo"), std::string::npos) << "secrets stay out of the log";
    // Each answer is spoken to its end before the next line is typed, the last one too.
    const std::size_t firstLine = run.output.find("You: ");
    // Asserted because the walk below starts here; at npos its loop would not run once and would
    // check nothing.
    ASSERT_NE(firstLine, std::string::npos) << run.output;
    // Cuts the output into one piece per utterance, from one "You: " to the next. For the last
    // piece next is npos, so substr takes the rest and the loop then ends.
    for (std::size_t step = firstLine, next = 0; step != std::string::npos; step = next) {
        next = run.output.find("You: ", step + 1);
        const std::string shown = run.output.substr(step, next == std::string::npos ? next : next - step);
        const std::size_t talking = shown.find("Character: talking about");
        EXPECT_NE(talking, std::string::npos) << shown;
        // The search starts at the talking line, so a status shown before the answer does not
        // count: the screen has to return to waiting after it.
        EXPECT_NE(shown.find("Status: Touch me to ask your question", talking), std::string::npos) << shown;
    }

    // The services log everything they were asked; one direct-answer request carrying both values
    // is enough.
    bool askedWithTheAccount = false;
    for (const std::string& request : services.requests())
        askedWithTheAccount |= request.starts_with("/direct_answer?") &&
                               request.find("&api_account_id=account_demo&api_password=password_demo") !=
                                   std::string::npos;
    EXPECT_TRUE(askedWithTheAccount);
}

TEST(QuorvaHost, ListsTheNearestPlacesAndTheLocalMoviesThroughTheFakeServices)
{
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    // The keys and secrets have distinct values, so the search for leaks further down can look for
    // each of them separately.
    const std::string settings = R"({"placeSearch": {"host": "https://x.invalid", "key": "places_key_1"},
        "travelGuide": {"host": "https://x.invalid", "key": "guide_key_2"},
        "localSearch": {"host": "https://x.invalid", "consumer_key": "ck", "consumer_secret": "consumer_secret_3",
                        "token": "tk", "token_secret": "token_secret_4"}})";
    const HostRun run = runHost("--online --location 37.42,-122.08 --services " + services.baseURL(),
                                "find pizza near me in boston\nmovies\n", settings);
    EXPECT_EQ(run.exitCode, 0);
    // Nearest first, across the three services.
    EXPECT_TRUE(shows(run, "Row 1: \"find pizza near me in boston\"\n"
                           "  Blue Cafe\n  0.3 Miles\n  Harbour Inn\n  0.7 Miles\n  2 reviews\n"
                           "  Green Deli\n  1.0 Miles\n  12 reviews"))
        << run.output;
    EXPECT_TRUE(shows(run, "Row 2: \"movies\"\n  Up")) << run.output;
    EXPECT_TRUE(shows(run, "  Animation")) << run.output;
    for (const char* secret : {"places_key_1", "guide_key_2", "consumer_secret_3", "token_secret_4"})
        EXPECT_EQ(run.output.find(secret), std::string::npos) << secret;

    // The town is not in the input: the movie request has to name the place that belongs to
    // --location. Its blanks are escaped and its commas are not.
    bool askedForTheTown = false;
    for (const std::string& request : services.requests())
        askedForTheTown |= request == "/ig/api?movies=Mountain%20View,%20CA,%20USA";
    EXPECT_TRUE(askedForTheTown);
}

TEST(QuorvaHost, TranslatesThroughTheFakeService)
{
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    // The host stored here cannot be reached and is replaced by --services, while the key is still
    // taken from this file.
    const std::string settings = R"({"translation": {"host": "https://translation.invalid", "key": "demo_key_9"}})";
    const HostRun run = runHost("--online --services " + services.baseURL(), "translate I love you to french\n", settings);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Row 1: \"translate I love you to french\"\n  je t'aime")) << run.output;
    EXPECT_EQ(run.output.find("demo_key_9"), std::string::npos) << "the key stays out of the log";
}

TEST(QuorvaHost, DeviceActionsAreDoneOnTheScreenAndAnswerTheirConfirmation)
{
    const std::string book = shellQuoted(std::string(QUORVA_SOURCE_DIR) + "/data/contacts.vcf");
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    test::TemporaryDirectory outbox;
    const std::string settings = R"({"socialGraph": {"appid": "123456789012345"}})";
    // Kept in a variable because the second run below must differ only in the login being refused.
    const std::string arguments = "--online --contacts " + book + " --services " + services.baseURL() +
                                  " --outbox " + shellQuoted(outbox.path());
    // Commands starting with a slash act on the screen and take no row. The mail therefore uses
    // rows 1 to 3, the search is row 4, the post row 5 and the call row 6.
    const HostRun run = runHost(arguments,
                                "send an email to anna berg\nLunch\nsee you at noon\n/tap Send\n"
                                "search for pizza & beer\npost on facebook I love pizza\n"
                                "call chidi okafor\n/tap +1 555 0199\nfind a video of cats\n",
                                settings);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Row 3: \"see you at noon\"\n  Mail to Anna Berg. Content reads: see you at noon.\n"
                           "Shows: MailComposeViewController"))
        << run.output;
    // Sending writes the mail as a file into the outbox and closes the composer; only then is row
    // 3 printed again, now with the result in place of the confirmation.
    EXPECT_TRUE(shows(run, "Outbox: " + outbox.file("mail-1.json") + "\nCloses: MailComposeViewController")) << run.output;
    EXPECT_TRUE(shows(run, "Row 3: \"see you at noon\"\n  Ok, I have sent the email to Anna Berg.")) << run.output;
    // The words after "search for" keep their leading blank, hence the %20 at the front. The & is
    // escaped as %26 so that it does not start another parameter.
    EXPECT_TRUE(shows(run, "Opens: " + services.baseURL() + "/search?q=%20pizza%20%26%20beer")) << run.output;
    EXPECT_TRUE(shows(run, "Row 5: \"post on facebook I love pizza\"\n  Facebook status updated successfully."))
        << run.output;
    // Two numbers bring up a sheet, and the call waits until one of them is tapped.
    EXPECT_TRUE(shows(run, "Sheet: Call Chidi Okafor [+1 555 0100, +1 555 0199, Cancel]")) << run.output;
    EXPECT_TRUE(shows(run, "Row 6: \"call chidi okafor\"\n  I hope you had a good talk.\nOpens: tel://+15550199"))
        << run.output;
    // The feed answered, so the video site's search page opens.
    EXPECT_NE(run.output.find("Opens: " + services.baseURL() + "/results?search_query="), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("fake-access-token"), std::string::npos) << "the token stays out of the log";

    // The new run has its own settings folder, so no login from the first one is left to post
    // with.
    services.setLoginApproved(false);
    const HostRun refused = runHost(arguments, "post on facebook I love pizza\n", settings);
    EXPECT_TRUE(shows(refused, "Row 1: \"post on facebook I love pizza\"\n  Facebook status update failed."))
        << refused.output;
}

TEST(QuorvaHost, WordsTypedWhileASheetIsUpAreRefusedAndEditNoRow)
{
    const std::string book = shellQuoted(std::string(QUORVA_SOURCE_DIR) + "/data/contacts.vcf");
    // The second number brings up the sheet, so "maybe later" arrives while a choice is pending.
    // The tap after it shows that the refused words did not disturb the sheet.
    const HostRun run = runHost("--online --contacts " + book, "call chidi okafor\nmaybe later\n/tap +1 555 0199\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Not typed: maybe later (the screen takes no typing now)")) << run.output;
    // Had the words been typed after all, they would have been added directly to the text of row
    // 1.
    EXPECT_EQ(run.output.find("chidi okaformaybe later"), std::string::npos) << run.output;
    EXPECT_TRUE(shows(run, "Row 1: \"call chidi okafor\"\n  I hope you had a good talk.\nOpens: tel://+15550199"))
        << run.output;
}

TEST(QuorvaHost, AFailedSendAndAMissingAccountAnswerNo)
{
    const std::string book = shellQuoted(std::string(QUORVA_SOURCE_DIR) + "/data/contacts.vcf");
    test::TemporaryDirectory outbox;
    // --sending-fails lets the composer open and close as usual but makes the result a failure, so
    // the outbox must stay empty.
    const HostRun run = runHost("--online --no-tweets --sending-fails --contacts " + book + " --outbox " +
                                    shellQuoted(outbox.path()),
                                "send an email to anna berg\nLunch\nsee you at noon\n/tap Send\ntweet hello\n/tap Settings\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(shows(run, "Closes: MailComposeViewController")) << run.output;
    EXPECT_TRUE(shows(run, "Row 3: \"see you at noon\"\n  Email not sent.")) << run.output;
    EXPECT_FALSE(std::filesystem::exists(outbox.file("mail-1.json")));
    // Without an account the tweet is refused, though its question came first.
    EXPECT_TRUE(shows(run, "Row 4: \"tweet hello\"\n  Tweet cancelled.\n"
                           "Alert: Sorry: Unable to send a tweet, you need to have at least one Twitter account set up. "
                           "[Settings, Ok]"))
        << run.output;
    // The alert offers two buttons; the last line of the input taps Settings, which has to lead to
    // the account settings.
    EXPECT_TRUE(shows(run, "Opens: prefs:root=TWITTER")) << run.output;
}

TEST(QuorvaHost, ServicesNeedAWebAddress)
{
    // Port and form are fine, so the refusal can only be about the scheme.
    const HostRun run = runHost("--services ftp://127.0.0.1:9", "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--services needs an http or https address"), std::string::npos) << run.output;
}

TEST(QuorvaHost, TheMicrophoneHearsTheVoiceFileAndTheAnswerIsSpokenIntoFiles)
{
    test::TemporaryDirectory folder;
    // The spoken answer is stored beside this file under a name made from it: question.wav leads
    // to question-answer-1.wav.
    const std::string question = folder.file("question.wav");
    ASSERT_EQ(speakTheQuestionInto(question), 0);
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    // No key yet: the recogniser refuses the first request, and the key
    // endpoint's key is stored and used for the repeat.
    const HostRun run = runHostHearing(services, question, folder.file("screens"), "/tap micButton\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The three lines must follow each other directly, so nothing may be heard before listening
    // has stopped. The match ends before the last word, whose exact form is left to the
    // recogniser.
    EXPECT_NE(run.output.find("Character: listening\nCharacter: stopped listening\nHeard: what is the capital of"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Row 1: \"what is the capital of"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(fakeservices::kFakeSpeechKey), std::string::npos) << "the key stays out of the log";
    // The character talks while the answer plays, and stops after it.
    EXPECT_TRUE(shows(run, "Character: talking about WolframContext\nSpoken: " + folder.file("question-answer-1.wav")))
        << run.output;
    EXPECT_NE(run.output.find("Character: stops talking"), std::string::npos) << run.output;
    std::ifstream spoken(folder.file("question-answer-1.wav"), std::ios::binary);
    // Four zero bytes to begin with: if the file is missing or too short, the comparison fails.
    // Every WAV file starts with the letters RIFF.
    std::string riff(4, '\0');
    spoken.read(riff.data(), 4);
    EXPECT_EQ(riff, "RIFF");

    const HostRun missing = runHost("--voice /nonexistent/question.wav", "");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("quorva: no file at /nonexistent/question.wav"), std::string::npos) << missing.output;
}

}  // namespace
}  // namespace quorva

namespace quorva {
namespace {

TEST(QuorvaHostScreens, WritesTheScreenAfterEachStepAndTakesTouches)
{
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    test::TemporaryDirectory pictures;
    // After the question come a button, a row, an unknown command and two targets that do not
    // exist. None of them may stop the host, so the exit code is still 0.
    const HostRun run = runHost("--online --services " + services.baseURL() + " --screens " +
                                    shellQuoted(pictures.path()),
                                "what is 2+2\n/tap Settings\n/row 2\n/wave\n/tap Nowhere\n/row 99\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "You: what is 2+2")) << run.output;
    EXPECT_TRUE(shows(run, "Row 1: \"what is 2+2\"")) << run.output;
    EXPECT_TRUE(shows(run, "Shows: SettingsViewController")) << run.output;
    EXPECT_TRUE(shows(run, "Unknown command: /wave (commands: /tap NAME, /row N, /pin N, /swipe left|right, /touch X Y, /drag X1 Y1 X2 Y2)")) << run.output;
    EXPECT_TRUE(shows(run, "Nothing to touch: /tap Nowhere")) << run.output;
    // Row 2 can be touched once the settings are shown, whereas row 99 lies beyond any row there.
    EXPECT_FALSE(shows(run, "Nothing to touch: /row 2")) << run.output;
    EXPECT_TRUE(shows(run, "Nothing to touch: /row 99")) << run.output;
    for (const char* name : {"0001.png", "0002.png", "0003.png"})
        EXPECT_TRUE(std::filesystem::exists(pictures.file(name))) << name;
}

TEST(QuorvaHostScreens, AFolderThatCannotBeWrittenStopsTheHost)
{
    test::TemporaryDirectory folder;
    // A plain file stands where the folder should be, so no folder can be made there whatever
    // rights the user has.
    std::ofstream(folder.file("plain")) << "a file, not a folder";
    const HostRun run = runHost("--screens " + shellQuoted(folder.file("plain")), "hello\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot write the screens to"), std::string::npos) << run.output;
}

// The width and height a PNG's header gives.
std::pair<int, int> pictureSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Zeroed first, so a picture that is missing gives a size of 0 by 0 and not random numbers.
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // A PNG starts with 8 bytes of signature and 8 for the header chunk's length and type, so the
    // width is at 16 and the height at 20. Both are stored with the highest byte first: 0, 0, 3, 0
    // gives 3 << 8, which is 768.
    const auto number = [&header](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {number(16), number(20)};
}

TEST(QuorvaHostScreens, TheTabletRunsItsOwnScreenAndTurns)
{
    test::TemporaryDirectory pictures;
    const HostRun run =
        runHost("--online --ipad --screens " + shellQuoted(pictures.path()), "what is 2+2\n/rotate landscape\n/tap Settings\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "Row 1: \"what is 2+2\"")) << run.output;
    EXPECT_TRUE(shows(run, "Shows: SettingsViewController")) << run.output;
    // Picture 2 follows the question and picture 3 the turn, so width and height must have changed
    // places between them.
    EXPECT_EQ(pictureSize(pictures.file("0002.png")), std::make_pair(768, 1024));
    EXPECT_EQ(pictureSize(pictures.file("0003.png")), std::make_pair(1024, 768));

    // Turning belongs to the tablet: the phone treats it as unknown and leaves it out of the
    // commands it lists.
    const HostRun phone = runHost("--online", "/rotate landscape\n");
    EXPECT_TRUE(shows(phone, "Unknown command: /rotate landscape (commands: /tap NAME, /row N, /pin N, /swipe left|right, /touch X Y, /drag X1 Y1 X2 Y2)"))
        << phone.output;
}

// A tablet places no calls: asking for one does not leave a choice of
// numbers waiting to eat the next request.
TEST(QuorvaHost, TheTabletPlacesNoCallsAndTakesTheNextRequestAsNew)
{
    const std::string book = shellQuoted(std::string(QUORVA_SOURCE_DIR) + "/data/contacts.vcf");
    // Chidi has two numbers, which on a phone would bring up a sheet to choose from. The second
    // request must become a row of its own and not be taken as the answer to such a choice.
    const HostRun run = runHost("--online --ipad --contacts " + book, "call chidi\nsend a text message to chidi\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find("Please choose one"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Call failed."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Opens: tel:"), std::string::npos) << run.output;
    EXPECT_TRUE(shows(run, "Row 2: \"send a text message to chidi\"\n  What message do you want me to send?"))
        << run.output;
}

TEST(QuorvaHostScreens, TheOverlayPagesAndTheCharactersTouchRecords)
{
    test::TemporaryDirectory folder;
    const std::string question = folder.file("question.wav");
    ASSERT_EQ(speakTheQuestionInto(question), 0);
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    // The two swipes go to the conversation page and back to the character; only then is the
    // character itself touched, which starts listening to the voice file.
    const HostRun run =
        runHostHearing(services, question, folder.file("screens"), "/swipe left\n/swipe right\n/tap robotButton\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "Arvie: stopAllAnimations")) << run.output;
    EXPECT_TRUE(shows(run, "Page: the conversation")) << run.output;
    EXPECT_TRUE(shows(run, "Page: the character")) << run.output;
    EXPECT_TRUE(shows(run, "Character: listening")) << run.output;
    EXPECT_NE(run.output.find("Heard: what is the capital of"), std::string::npos) << run.output;
}

TEST(QuorvaHostScreens, HelpListsTheTouches)
{
    const HostRun run = runHost("--help", "");
    // Only checks that each entry is mentioned somewhere in the help; a new command or option has
    // to be added here by hand.
    for (const char* line : {"/tap NAME", "/tap robotButton", "/row N", "/pin N", "/swipe left|right", "/rotate landscape|portrait", "/touch X Y", "/drag X1 Y1 X2 Y2",
                             "--heading DEGREES", "--sensors FILE", "--games FILE", "--no-camera", "--camera-picture FILE",
                             "--screens DIR"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line;
}

TEST(QuorvaHostScreens, UnusableSensorScriptsAndCameraPicturesAreRefusedBeforeAnythingRuns)
{
    test::TemporaryDirectory folder;
    const std::string script = folder.file("sensors.txt");
    std::ofstream(script) << "0 heading 10\n1.5 compass 20\n";
    const std::string picture = folder.file("missing.png");
    // The messages are fragments: enough to show that the error names the bad line or the file
    // concerned.
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--sensors " + script, "line 2"},
        {"--sensors " + folder.file("none.txt"), "none.txt"},
        {"--camera-picture " + picture, "missing.png"},
    };
    for (const auto& refused : cases) {
        const HostRun run = runHost(refused.arguments, "hello\n");
        EXPECT_EQ(run.exitCode, 2) << refused.arguments;
        EXPECT_NE(run.output.find(refused.message), std::string::npos) << run.output;
        // The refusal has to come before the input is read, so "hello" must not appear as typed.
        EXPECT_EQ(run.output.find("You: hello"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace quorva

namespace quorva {
namespace {

// Shared by the tests that look for places. The hosts cannot be reached, so a run that does not
// replace them through --services finds nothing.
const char* const kPlaceServicesSettings =
    R"({"placeSearch": {"host": "https://x.invalid", "key": "places_key_1"},
        "travelGuide": {"host": "https://x.invalid", "key": "guide_key_2"},
        "localSearch": {"host": "https://x.invalid", "consumer_key": "ck", "consumer_secret": "cs",
                        "token": "tk", "token_secret": "ts"}})";

::testing::AssertionResult requested(const fakeservices::FakeServices& services, const std::string& target)
{
    // Taken once, so the search and the list in a failure message are about the same requests.
    const std::vector<std::string> requests = services.requests();
    // The whole target has to match, query included; a different order of the parameters counts as
    // not asked for.
    if (std::find(requests.begin(), requests.end(), target) != requests.end())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // Returned as an AssertionResult and not a bool, so that EXPECT_TRUE prints the requests that
    // were made.
    failure << target << " was not asked for; the requests:";
    for (const std::string& request : requests)
        failure << "\n  " << request;
    return failure;
}

TEST(QuorvaHostScreens, APlaceRowOpensItsPageWithReviewsAndItsWebSite)
{
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    test::TemporaryDirectory pictures;
    // The steps build on each other: the row opens the page, the next three taps act on that page,
    // and Done closes it so that "movies" can be typed again.
    const HostRun run = runHost("--online --location 37.42,-122.08 --heading 10 --services " + services.baseURL() +
                                    " --screens " + shellQuoted(pictures.path()),
                                "find pizza near me\n/row 2\n/tap Website\n/tap Map View\n/tap Augmented Reality\n"
                                "/tap Done\nmovies\n",
                                kPlaceServicesSettings);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The places of several services are merged by distance, so Harbour Inn is second at 0.7
    // miles. That is why the input touches row 2 to reach it.
    EXPECT_TRUE(shows(run, "Row 1: \"find pizza near me\"\n"
                           "  Blue Cafe\n  0.3 Miles\n"
                           "  Harbour Inn\n  0.7 Miles\n  2 reviews\n"
                           "  Green Deli\n  1.0 Miles\n  12 reviews\n"
                           "  Corner Pizza\n  1.4 Miles"))
        << run.output;
    // The rows' pictures come from the services; the travel guide's details once the row is touched.
    for (const char* picture : {"/pictures/places/blue-cafe.png", "/pictures/places/green-deli.png",
                                "/pictures/rating/4.png", "/pictures/photo-l/harbour-inn.png"})
        EXPECT_TRUE(requested(services, picture)) << picture;
    EXPECT_TRUE(requested(services, "/api/mobex/1.1/location/1001?key=guide_key_2"));
    EXPECT_NE(run.output.find("Place page: Harbour Inn\n  0.7 Miles\n  2 reviews\n  Hotel"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  Harbour Road 1, Mountain View\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  Sea view\n  Quiet rooms over the water & a kind welcome.\n  2012-05-01\n  Ann\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  Busy\n  Long wait at breakfast.\n  2012-04-02\n  Bob\n"), std::string::npos)
        << run.output;
    EXPECT_TRUE(shows(run, "Opens: " + services.baseURL() + "/travel/harbour-inn")) << run.output;
    // The map tab asks for the route from the device to the place (read at single precision).
    EXPECT_TRUE(requested(services, "/maps?f=d&hl=en&saddr=37.420000,-122.080000&daddr=37.430000,-122.080002&ie=UTF8"
                                    "&0&om=0&output=kml"));
    EXPECT_FALSE(shows(run, "Nothing to touch: /tap Map View")) << run.output;
    // Facing 10 degrees east of north, the place to the north is in the camera's picture.
    EXPECT_NE(run.output.find("\n  Harbour Inn\n   0.7 Miles \n"), std::string::npos) << run.output;
    // Compares positions in the output. If the closing line were missing, find would give npos,
    // the largest value, and the check would fail too.
    EXPECT_LT(run.output.find("Closes: Harbour Inn\n"), run.output.find("You: movies\n")) << run.output;
    EXPECT_TRUE(shows(run, "Row 2: \"movies\"\n  Up\n  12\n  Animation\n  Heat\n  3\n  Crime")) << run.output;
    // The picture before the first input and one for each of the seven lines make eight.
    EXPECT_TRUE(std::filesystem::exists(pictures.file("0008.png")));

    const HostRun badHeading = runHost("--heading east", "");
    EXPECT_EQ(badHeading.exitCode, 2);
    EXPECT_NE(badHeading.output.find("--heading needs a heading in degrees, not east"), std::string::npos)
        << badHeading.output;
}

TEST(QuorvaHostScreens, TheIpadShowsThePlacesOnAMapWhosePinsOpenTheirPages)
{
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    test::TemporaryDirectory pictures;
    // Pin 2 has to open the same place that row 2 opens on the phone. Done then closes its page,
    // so pin 9 is looked for on the map again, where there is none.
    const HostRun run = runHost("--ipad --online --location 37.42,-122.08 --services " + services.baseURL() +
                                    " --screens " + shellQuoted(pictures.path()),
                                "find pizza near me\n/pin 2\n/tap Done\n/pin 9\n", kPlaceServicesSettings);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ViewController : PlaceMapViewController"), std::string::npos) << run.output;
    // The pins stand in the answer's order, nearest first: the second is the travel guide's place.
    EXPECT_TRUE(shows(run, "Row 1: \"find pizza near me\"\n  Harbour Inn\n  Distance : 0.7 Miles")) << run.output;
    EXPECT_NE(run.output.find("Place page: Harbour Inn\n  0.7 Miles\n  2 reviews\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  Sea view\n"), std::string::npos) << run.output;
    EXPECT_TRUE(shows(run, "Closes: Harbour Inn")) << run.output;
    EXPECT_TRUE(shows(run, "Nothing to touch: /pin 9")) << run.output;
}

TEST(QuorvaHostScreens, TheIpadShowsItsOwnMovieList)
{
    fakeservices::FakeServices services;
    ASSERT_TRUE(services.start());
    test::TemporaryDirectory pictures;
    // No settings are passed, since the movie list needs no key.
    const HostRun run = runHost("--ipad --online --location 37.42,-122.08 --services " + services.baseURL() +
                                    " --screens " + shellQuoted(pictures.path()),
                                "movies\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shows(run, "Row 1: \"movies\"\n  Up\n  12\n  Animation")) << run.output;
    // The tablet has a view of its own for this list; the row's text alone would not show which
    // one was used.
    EXPECT_NE(run.output.find("ViewController : MovieResultViewController_ipad"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace quorva
