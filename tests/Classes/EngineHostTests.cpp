// quorva with the engine, run as a user runs it: the character's bundle that
// the scene tool made, Mesa's GL ES on the surfaceless platform, the fake
// services on loopback, a virtual clock; what it prints and the pictures and
// frames it writes are read back.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Frameworks/ui/Bitmap.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"
#include "tools/fakeservices/FakeServices.h"

namespace
{
using quorva::test::TemporaryDirectory;

constexpr double kPi = 3.14159265358979;
// Frames are written every 15th presented frame at 30 frames a second.
constexpr double kFrameSpacing = 0.5;
// The character page's backdrop, where the camera clears.
constexpr int kBackdrop[3] = {89, 115, 140};

struct HostRun
{
    std::string output;
    int exitCode = -1;
};

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What becomes of standard error: joined to the output, or left out of it.
enum class Errors
{
    Joined,
    Apart
};

// The settings stay in the folder.
HostRun RunQuorva(const TemporaryDirectory& folder, const std::string& arguments, const std::string& input,
                  Errors errors = Errors::Joined)
{
    const std::string inputFile = folder.file("input.txt");
    std::ofstream(inputFile) << input;
    const std::string command = "cd " + ShellQuoted(folder.path()) + " && XDG_CONFIG_HOME=" +
                                ShellQuoted(folder.path()) + " " + ShellQuoted(QUORVA_HOST_PROGRAM) + " " +
                                arguments + " < " + ShellQuoted(inputFile) +
                                (errors == Errors::Joined ? " 2>&1" : " 2>" + ShellQuoted(folder.file("errors.txt")));
    HostRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, read);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string BundleArguments(const quorva::fakeservices::FakeServices& services)
{
    return "--bundle " + ShellQuoted(QUORVA_ENGINE_BUNDLE) + " --services " + services.baseURL() +
           " --online --virtual-time --screens out --frames out/frames";
}

// Pixels of a picture, [left, right) x [top, bottom).
struct PixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// What the scene tool says of the camera and the character.
struct Layout
{
    double camera[3] = {};
    double fieldOfView = 0;
    double box[6] = {};
    double reach[6] = {};

    static Layout Read()
    {
        Layout layout;
        std::ifstream file(std::string(QUORVA_ENGINE_BUNDLE) + "/character-layout.txt");
        std::string word;
        while (file >> word)
        {
            if (word == "camera")
                file >> layout.camera[0] >> layout.camera[1] >> layout.camera[2] >> word >> layout.fieldOfView;
            double* values = word == "box" ? layout.box : word == "reach" ? layout.reach : nullptr;
            for (int i = 0; values != nullptr && i < 6; ++i)
                file >> values[i];
        }
        return layout;
    }

    // The box's corners seen by the camera (along +z), in a picture of that size.
    PixelRect Project(const double* corners, int width, int height) const
    {
        const double tangent = std::tan(fieldOfView * kPi / 360.0);
        const double aspect = static_cast<double>(width) / height;
        double left = width, right = 0, top = height, bottom = 0;
        for (int corner = 0; corner < 8; ++corner)
        {
            const double x = corners[(corner & 1) ? 3 : 0] - camera[0];
            const double y = corners[(corner & 2) ? 4 : 1] - camera[1];
            const double z = corners[(corner & 4) ? 5 : 2] - camera[2];
            const double px = (x / (z * tangent * aspect) + 1.0) / 2.0 * width;
            const double py = (1.0 - y / (z * tangent)) / 2.0 * height;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
        const auto clamp = [](double value, int most) { return std::clamp(static_cast<int>(std::lround(value)), 0, most); };
        return {clamp(left, width), clamp(top, height), clamp(right, width), clamp(bottom, height)};
    }
};

int Channel(std::uint32_t pixel, int channel)
{
    return static_cast<int>((pixel >> (16 - 8 * channel)) & 0xff);
}

bool Differs(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(Channel(a, channel) - Channel(b, channel)) > tolerance)
            return true;
    return false;
}

double ShareUnlikeBackdrop(const ui::Bitmap& picture, const PixelRect& rect)
{
    const std::uint32_t backdrop = 0xff000000u | (kBackdrop[0] << 16) | (kBackdrop[1] << 8) | kBackdrop[2];
    int differing = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            differing += Differs(picture.pixelAt(x, y), backdrop, 10) ? 1 : 0;
    const int area = (rect.right - rect.left) * (rect.bottom - rect.top);
    return area > 0 ? static_cast<double>(differing) / area : 0.0;
}

// The share of pixels differing by more than the screens' tolerance, inside
// the rect or outside it.
double ShareDiffering(const ui::Bitmap& a, const ui::Bitmap& b, const PixelRect& rect, bool inside)
{
    if (a.width != b.width || a.height != b.height)
        return 1.0;
    int differing = 0;
    int counted = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            if (rect.contains(x, y) != inside)
                continue;
            ++counted;
            differing += Differs(a.pixelAt(x, y), b.pixelAt(x, y), 24) ? 1 : 0;
        }
    return counted > 0 ? static_cast<double>(differing) / counted : 0.0;
}

ui::Bitmap Picture(const std::string& path)
{
    std::optional<ui::Bitmap> picture = ui::Bitmap::readPng(path);
    EXPECT_TRUE(picture.has_value()) << path;
    return picture.value_or(ui::Bitmap());
}

struct IndexedFrame
{
    std::string file;
    long number = 0;
    double time = 0;
};

std::vector<IndexedFrame> ReadIndex(const std::string& path)
{
    std::vector<IndexedFrame> frames;
    std::ifstream file(path);
    IndexedFrame frame;
    while (file >> frame.file >> frame.number >> frame.time)
        frames.push_back(frame);
    return frames;
}

class EngineHostTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(services.start()); }

    // The first picture, with the character at launch: the character where
    // the camera shows it, the page's backdrop and controls elsewhere.
    void ExpectCharacterPage(const ui::Bitmap& picture)
    {
        const PixelRect character = layout.Project(layout.box, picture.width, picture.height);
        ASSERT_GT(character.right - character.left, 20);
        ASSERT_GT(character.bottom - character.top, 20);
        EXPECT_GE(ShareUnlikeBackdrop(picture, character), 0.3);
        // Above the character's reach the page shows the backdrop alone.
        const PixelRect reach = layout.Project(layout.reach, picture.width, picture.height);
        EXPECT_EQ(ShareUnlikeBackdrop(picture, {0, 0, picture.width, reach.top}), 0.0);
    }

    quorva::fakeservices::FakeServices services;
    TemporaryDirectory folder;
    Layout layout = Layout::Read();
};

TEST_F(EngineHostTest, TheCharacterPlaysThroughTheConversationAndPausesOnTheConversationPage)
{
    const HostRun run = RunQuorva(folder, BundleArguments(services),
                              "what is 2+2\n/swipe right\n/wait 3\n/swipe left\n/wait 1\n/swipe right\n/wait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::size_t launched = run.output.find("-> applicationDidFinishLaunching()\n");
    const std::size_t monoPath =
        run.output.find("Mono path[0] = '" + std::string(QUORVA_ENGINE_BUNDLE) + "/Data/Managed'\n");
    const std::size_t asked = run.output.find("You: what is 2+2\n");
    const std::size_t answered = run.output.find("Row 1: \"what is 2+2\"\n");
    const std::size_t terminated = run.output.find("-> applicationWillTerminate()\n");
    ASSERT_NE(launched, std::string::npos) << run.output;
    ASSERT_NE(monoPath, std::string::npos) << run.output;
    ASSERT_NE(answered, std::string::npos) << run.output;
    ASSERT_NE(terminated, std::string::npos) << run.output;
    EXPECT_LT(launched, monoPath);
    EXPECT_LT(monoPath, asked);
    EXPECT_LT(answered, terminated);
    // The answer is on the conversation page before the swipe leaves it,
    // though it came in real time while the clock had frames to run.
    const std::size_t answer = run.output.find("Row 1: \"what is 2+2\"\n  ");
    const std::size_t leftPage = run.output.find("Page: the character\n", asked);
    ASSERT_NE(answer, std::string::npos) << run.output;
    EXPECT_LT(answer, leftPage) << run.output;
    // The bundle has the launch picture and the start beep the shell asks for.
    EXPECT_EQ(run.output.find("No picture named"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("start1.mp3"), std::string::npos) << run.output;
    // Every name the overlay sends reaches a method, and every method a clip.
    EXPECT_EQ(run.output.find("SendMessage: object"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("is not yet initialized"), std::string::npos) << run.output;

    const ui::Bitmap start = Picture(folder.file("out/0001.png"));
    ExpectCharacterPage(start);
    const std::string reference = std::string(QUORVA_FIXTURES_DIR) + "/screens/engine-character-page.png";
    if (const char* remake = std::getenv("QUORVA_REMAKE_SCREENS"); remake != nullptr && std::string(remake) == "1")
        std::filesystem::copy_file(folder.file("out/0001.png"), reference,
                                   std::filesystem::copy_options::overwrite_existing);
    // Which idle motion plays at launch is the app's random choice: only the
    // page around the character's reach is compared.
    const PixelRect reach = layout.Project(layout.reach, start.width, start.height);
    EXPECT_LT(ShareDiffering(start, Picture(reference), reach, false), 0.01);

    // Frames go 0.5 s apart while the engine runs; the two pauses on the
    // conversation page (the typed question, "/swipe left") write none, the
    // second for at least its second of waiting.
    const std::vector<IndexedFrame> frames = ReadIndex(folder.file("out/frames/index.txt"));
    ASSERT_GE(frames.size(), 10u);
    EXPECT_DOUBLE_EQ(frames.front().time, 0.2);
    // The launch's two direct frames share one instant: the first display
    // link frame comes one frame time less after them.
    EXPECT_NEAR(frames[1].time - frames[0].time, kFrameSpacing - 1.0 / 30, 2e-3);
    std::vector<std::size_t> pausedBefore;
    for (std::size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].number - frames[i - 1].number, 15) << frames[i].file;
        const double gap = frames[i].time - frames[i - 1].time;
        if (i > 1 && std::abs(gap - kFrameSpacing) > 2e-3)
        {
            EXPECT_GT(gap, kFrameSpacing) << frames[i].file;
            pausedBefore.push_back(i);
        }
    }
    ASSERT_EQ(pausedBefore.size(), 2u);
    EXPECT_GE(frames[pausedBefore[1]].time - frames[pausedBefore[1] - 1].time, 1.0);
    // "/wait 3" on the character page, then the last "/wait 1".
    EXPECT_GE(pausedBefore[1] - pausedBefore[0], 6u);
    EXPECT_GE(frames.size() - pausedBefore[1], 2u);
    const PixelRect character = layout.Project(layout.reach, start.width, start.height);
    for (std::size_t i = pausedBefore[0] + 1; i < pausedBefore[0] + 6; ++i)
    {
        const ui::Bitmap before = Picture(folder.file("out/frames/" + frames[i - 1].file));
        const ui::Bitmap after = Picture(folder.file("out/frames/" + frames[i].file));
        EXPECT_GT(ShareDiffering(before, after, character, true), 0.0) << frames[i].file << " moves";
    }
}

TEST_F(EngineHostTest, OpenGLES11DrawsTheCharacterPageAsES20Does)
{
    const HostRun es20 = RunQuorva(folder, BundleArguments(services), "");
    ASSERT_EQ(es20.exitCode, 0) << es20.output;
    TemporaryDirectory es11Folder;
    const HostRun es11 = RunQuorva(es11Folder, BundleArguments(services) + " --gles 1", "");
    ASSERT_EQ(es11.exitCode, 0) << es11.output;
    EXPECT_NE(es11.output.find("-> applicationWillTerminate()\n"), std::string::npos) << es11.output;
    EXPECT_EQ(es11.output.find("OpenGLES error"), std::string::npos) << es11.output;

    const ui::Bitmap picture = Picture(es11Folder.file("out/0001.png"));
    ExpectCharacterPage(picture);
    const PixelRect reach = layout.Project(layout.reach, picture.width, picture.height);
    EXPECT_LT(ShareDiffering(picture, Picture(folder.file("out/0001.png")), reach, false), 0.01);
}

// A bundle missing its assemblies or its main data ends at start-up with the
// player's line, exit status 1.
TEST_F(EngineHostTest, ABundleWithoutAssembliesOrMainDataEndsAtStartUp)
{
    struct Case
    {
        const char* left;
        const char* lines;
    };
    const Case cases[] = {
        {"Data/Managed", "   mono intialization failed\n"},
        {"Data/mainData", "No mainData file was found, quitting player!\n   engine intialization failed\n"},
    };
    for (const Case& broken : cases)
    {
        SCOPED_TRACE(broken.left);
        TemporaryDirectory bundle;
        std::filesystem::copy(QUORVA_ENGINE_BUNDLE, bundle.path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(bundle.file(broken.left));
        const HostRun run = RunQuorva(folder, "--bundle " + ShellQuoted(bundle.path()) + " --virtual-time", "");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(broken.lines), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("-> applicationWillTerminate()"), std::string::npos) << run.output;
    }
}

// The character's bundle with a first level of its own: a camera with a GUI
// layer clearing to black and a pixel-correct GUI text in the built-in font,
// its upper left corner at viewport (0.1, 0.9).
void WriteGUITextBundle(const std::string& bundle, const std::string& text)
{
    std::filesystem::copy(QUORVA_ENGINE_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Data"))
        if (entry.path().filename() != "Managed")
            std::filesystem::remove_all(entry.path());
    GameObject& camera = CreateGameObject("Main Camera", {"Transform", "Camera", "GUILayer"});
    camera.QueryComponent<Camera>()->SetClearFlags(Camera::kClearSolidColor);
    camera.QueryComponent<Camera>()->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    GameObject& label = CreateGameObject("Label", {"Transform", "GUIText"});
    label.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.1f, 0.9f, 0));
    label.QueryComponent<GUIText>()->SetText(text);
    DataFolderContents contents;
    contents.assemblyNames = {"MirunEngine.dll"};
    for (GameObject* gameObject : {&camera, &label})
    {
        contents.levelObjects.push_back(gameObject);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            contents.levelObjects.push_back(gameObject->GetComponentAtIndex(i));
    }
    EXPECT_TRUE(WriteDataFolder(bundle + "/Data", contents));
    DestroyObjectImmediately(&label);
    DestroyObjectImmediately(&camera);
}

// The pixels of a picture brighter than the black the camera clears to.
struct LitPixels
{
    int count = 0;
    int white = 0;
    PixelRect box {1 << 30, 1 << 30, 0, 0};
};

LitPixels FindLit(const ui::Bitmap& picture, const PixelRect& within)
{
    LitPixels lit;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
        {
            const std::uint32_t pixel = picture.pixelAt(x, y);
            if (!Differs(pixel, 0xff000000u, 24))
                continue;
            ++lit.count;
            lit.white += Channel(pixel, 0) > 200 && Channel(pixel, 1) > 200 && Channel(pixel, 2) > 200 ? 1 : 0;
            lit.box = {std::min(lit.box.left, x), std::min(lit.box.top, y), std::max(lit.box.right, x + 1),
                       std::max(lit.box.bottom, y + 1)};
        }
    return lit;
}

TEST(EngineHostGUIText, AGUITextInTheFirstLevelShowsItsGlyphsOnBothDevices)
{
    TemporaryDirectory bundle;
    WriteGUITextBundle(bundle.file("bundle"), "QUORVA");
    for (const char* gles : {"2", "1"})
    {
        SCOPED_TRACE(std::string("--gles ") + gles);
        TemporaryDirectory folder;
        const HostRun run = RunQuorva(folder,
                                      "--bundle " + ShellQuoted(bundle.file("bundle")) + " --gles " + gles +
                                          " --virtual-time --frames out/frames",
                                      "/wait 1\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<IndexedFrame> frames = ReadIndex(folder.file("out/frames/index.txt"));
        ASSERT_FALSE(frames.empty()) << run.output;
        const std::string frame = folder.file("out/frames/" + frames.back().file);
        // Kept in the tests' temporary folder to look at.
        std::filesystem::copy_file(frame, ::testing::TempDir() + "engine_host_gui_text_gles" + gles + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
        const ui::Bitmap picture = Picture(frame);
        ASSERT_GT(picture.width, 100);
        // The text's line hangs below its corner, at the font's own size: a
        // few glyphs' width and a line's height from (0.1, 0.1) down from the top.
        const int left = static_cast<int>(std::lround(0.1 * picture.width));
        const int top = static_cast<int>(std::lround(0.1 * picture.height));
        const LitPixels lit = FindLit(picture, {0, 0, picture.width, picture.height / 2});
        EXPECT_GT(lit.count, 100);
        EXPECT_GT(lit.white, 30) << "the font's material draws white";
        const int boxArea = (lit.box.right - lit.box.left) * (lit.box.bottom - lit.box.top);
        EXPECT_LT(lit.count, boxArea / 2) << "glyphs, not their quads filled";
        EXPECT_NEAR(lit.box.left, left, 4);
        EXPECT_NEAR(lit.box.top, top, 6);
        EXPECT_GT(lit.box.right - lit.box.left, 60);
        EXPECT_LT(lit.box.bottom - lit.box.top, 24);
    }
}

// A pipe of quorva reads what the screen shows; the engine's and the app's
// log lines are on standard error.
TEST_F(EngineHostTest, StandardOutputCarriesOnlyWhatTheScreenShows)
{
    const HostRun run = RunQuorva(folder, BundleArguments(services), "what is 2+2\n", Errors::Apart);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("You: what is 2+2\n"), std::string::npos) << run.output;
    std::ifstream errorFile(folder.file("errors.txt"));
    const std::string errors((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
    for (const char* line : {"Creating OpenGLES2.0 graphics device\n", "-> applicationDidFinishLaunching()\n",
                             "Mono path[0] = "})
    {
        EXPECT_EQ(run.output.find(line), std::string::npos) << run.output;
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
    }
}

// The tablet turned with the engine under its overlay: the engine draws the
// whole turned screen at the turned shape, and the page comes back whole.
TEST_F(EngineHostTest, TheTabletTurnsWithTheEngine)
{
    const HostRun run = RunQuorva(folder, BundleArguments(services) + " --ipad",
                                  "/wait 1\n/rotate landscape\n/wait 1\n/rotate portrait\n/wait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    struct Shown
    {
        const char* file;
        int width;
        int height;
    };
    for (const Shown shown : {Shown{"out/0002.png", 768, 1024}, Shown{"out/0003.png", 1024, 768},
                              Shown{"out/0004.png", 1024, 768}, Shown{"out/0006.png", 768, 1024}})
    {
        SCOPED_TRACE(shown.file);
        const ui::Bitmap picture = Picture(folder.file(shown.file));
        ASSERT_EQ(picture.width, shown.width);
        ASSERT_EQ(picture.height, shown.height);
        ExpectCharacterPage(picture);
    }
}
} // namespace
