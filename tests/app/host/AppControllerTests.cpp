/*
 * Checks process-wide state of the host: the shared AppController with its model, location and
 * pause flag, and the object messages that threads put in with EnqueueObjectMessage and
 * takeEnqueuedObjectMessages empties. An installed sink receives the messages instead of the
 * queue, or along with it when the host keeps them. This state outlives a test, so tests put back
 * what they set and several drain the queue first.
 */
#include "app/host/AppController.h"
#include "app/host/EnqueueObjectMessage.h"
#include "tests/app/dialog/TemporaryModel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quorva {
namespace {

TEST(AppController, KeepsTheModelTheFixAndThePauseState)
{
    AppController& app = AppController::shared();
    // Holds only if nothing that ran earlier in this process left a model behind.
    EXPECT_EQ(AppController::currentModel(), nullptr);
    EXPECT_FALSE(app.currentLocation());

    {
        const test::TemporaryModel model;
        EXPECT_EQ(AppController::currentModel(), model.get());
    }
    EXPECT_EQ(AppController::currentModel(), nullptr);

    app.setCurrentLocation(Location{48.85, 2.35});
    EXPECT_EQ(app.currentLocation()->latitude, 48.85);
    // The controller is shared, so the fix is removed again for whoever uses it next.
    app.setCurrentLocation(std::nullopt);

    app.pauseMirun(true);
    EXPECT_TRUE(app.isMirunPaused());
    app.pauseMirun(false);
    EXPECT_FALSE(app.isMirunPaused());
}

TEST(EnqueueObjectMessage, KeepsEachThreadsOrderAndLosesNothing)
{
    takeEnqueuedObjectMessages();
    constexpr int perThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            const std::string object = "Arvie" + std::to_string(t);
            for (int i = 0; i < perThread; ++i)
                EnqueueObjectMessage(object.c_str(), "animateIdle", std::to_string(i).c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<ObjectMessage> messages = takeEnqueuedObjectMessages();
    ASSERT_EQ(messages.size(), 4u * perThread);
    std::vector<int> next(4, 0);
    // How the threads interleave is left open; only the order within each is checked. The last
    // digit of the name picks the counter: "Arvie2" uses next[2], which must run 0, 1, 2 and on to
    // 199. This needs thread numbers of one digit.
    for (const ObjectMessage& message : messages) {
        const int t = message.objectName.back() - '0';
        EXPECT_EQ(message.argument, std::to_string(next[static_cast<std::size_t>(t)]++));
    }
    EXPECT_TRUE(takeEnqueuedObjectMessages().empty());
}

// Outside the tests because the sinks below capture nothing and so can reach only static storage.
std::vector<std::string> gSunk;

TEST(EnqueueObjectMessage, WithASinkMessagesGoThereInsteadOfTheQueue)
{
    takeEnqueuedObjectMessages();
    gSunk.clear();
    // The sink is handed the null argument as it is, while the queue stores an empty text for it.
    setObjectMessageSink([](const char* object, const char* method, const char* argument) {
        gSunk.push_back(std::string(object) + " " + method + " " + (argument != nullptr ? argument : "(null)"));
    });
    EnqueueObjectMessage("Arvie", "animateIdle", nullptr);
    setObjectMessageSink(nullptr);
    EXPECT_EQ(gSunk, std::vector<std::string>{"Arvie animateIdle (null)"});
    EXPECT_TRUE(takeEnqueuedObjectMessages().empty());
    EnqueueObjectMessage("Arvie", "animateIdle", "x");
    EXPECT_EQ(takeEnqueuedObjectMessages().size(), 1u);
}

TEST(EnqueueObjectMessage, AKeepingHostSeesWhatTheSinkWasHanded)
{
    takeEnqueuedObjectMessages();
    gSunk.clear();
    setObjectMessageSink([](const char* object, const char* method, const char*) {
        gSunk.push_back(std::string(object) + " " + method);
    });
    // While keeping is on, a message goes to the sink and the queue; "thinkEnd" comes after it is
    // off and reaches the sink alone.
    keepObjectMessagesSunk(true);
    EnqueueObjectMessage("Arvie", "thinkStart", nullptr);
    keepObjectMessagesSunk(false);
    EnqueueObjectMessage("Arvie", "thinkEnd", nullptr);
    setObjectMessageSink(nullptr);
    EXPECT_EQ(gSunk, (std::vector<std::string>{"Arvie thinkStart", "Arvie thinkEnd"}));
    EXPECT_EQ(takeEnqueuedObjectMessages(), (std::vector<ObjectMessage>{{"Arvie", "thinkStart", ""}}));
}

TEST(EnqueueObjectMessage, MissingArgumentTravelsAsEmptyText)
{
    EnqueueObjectMessage("Arvie", "stopAllAnimations", nullptr);
    EXPECT_EQ(takeEnqueuedObjectMessages(), (std::vector<ObjectMessage>{{"Arvie", "stopAllAnimations", ""}}));
}

}  // namespace
}  // namespace quorva
