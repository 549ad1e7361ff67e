/*
 * Tests the queue that carries messages from native code to script objects. EnqueueObjectMessage,
 * or Add for arguments other than text, stores a message from any thread, and
 * DeliverQueuedObjectMessages later looks up each object and calls its method. The receiving
 * script records its calls in a log that Calls returns and empties, while messages that find no
 * receiver show up as console lines captured by Deliver. Two native functions let the script queue
 * messages, or start a thread that does, in the middle of a pass.
 */
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

namespace
{
// The test script's ways to queue a message, and to have another thread
// queue one, while the queue is delivered.
void QueueFromScript(MonoString* methodName)
{
    EnqueueObjectMessage("Hero", ManagedStringToStdString(methodName).c_str(), nullptr);
}

// Must be set before the script's startThread method runs, since calling an empty std::function
// throws.
std::function<void()> gStartThread;

void StartThreadFromScript()
{
    gStartThread();
}

class ObjectMessageQueueTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        // The scripts' bundle, as the test runtime's start-up set it: other tests of this program change it.
        SetHostFolderQueries(&MonoTestBundlePath, nullptr);
        MonoBehaviourTest::SetUp();
        // A static initialiser runs once per process, so the internal calls are registered for the
        // first test and stay registered for the later ones.
        static const bool registered = [] {
            mono_add_internal_call("AppMessageReceiver::QueueFromScript", reinterpret_cast<const void*>(&QueueFromScript));
            mono_add_internal_call("AppMessageReceiver::StartThreadFromScript",
                                   reinterpret_cast<const void*>(&StartThreadFromScript));
            return true;
        }();
        (void)registered;
        Add(MakeGameObject(), Script("AppMessageReceiver"));
        // Empties the log, so each test begins with nothing recorded.
        Calls();
    }

    // One pass, its console lines returned.
    static std::string Deliver()
    {
        testing::internal::CaptureStdout();
        DeliverQueuedObjectMessages(GetObjectMessageQueue());
        return testing::internal::GetCapturedStdout();
    }

    // Adds a message with a ready-made argument, since EnqueueObjectMessage takes only text.
    static void Queue(const char* methodName, MessageArgument argument)
    {
        const ObjectMessage message{"Hero", methodName, std::move(argument)};
        GetObjectMessageQueue().Add(&message, 1);
    }
};

MessageArgument Number(int value)
{
    MessageArgument argument;
    argument.kind = MessageArgument::kInteger;
    argument.integerValue = value;
    return argument;
}

MessageArgument Array(std::vector<MessageArgument> elements)
{
    MessageArgument argument;
    argument.kind = MessageArgument::kArray;
    argument.elements = std::move(elements);
    return argument;
}

// An array holding an array ... levels deep, with the text "x" innermost.
MessageArgument Nested(int levels)
{
    MessageArgument argument("x");
    // Wraps from the inside out: two levels turn "x" into ["x"] and then [["x"]]. Moving the
    // argument avoids copying the whole nest at each level.
    for (int level = 0; level < levels; ++level)
    {
        MessageArgument outer = Array({});
        outer.elements.push_back(std::move(argument));
        argument = std::move(outer);
    }
    return argument;
}

TEST_F(ObjectMessageQueueTest, MessagesArriveInOrderAtTheNextPassAndStrayOnesAreNamed)
{
    EnqueueObjectMessage("Hero", "animateIdle", nullptr);
    EnqueueObjectMessage("Nobody", "animateIdle", "x");
    EnqueueObjectMessage("Hero", "missingMethod", "x");
    // Null names are queued as empty ones, which is why the last console line has two spaces
    // before "not found".
    EnqueueObjectMessage(nullptr, nullptr, nullptr);
    EnqueueObjectMessage("Hero", "stopAllAnimations", "now");
    // Queueing alone calls no script; the log stays empty until a pass runs.
    EXPECT_EQ(Calls(), "");

    EXPECT_EQ(Deliver(), "SendMessage: object Nobody not found!\n"
                         "SendMessage: object Hero does not have receiver for function missingMethod!\n"
                         "SendMessage: object  not found!\n");
    // An absent text arrives as an empty string, not as null.
    EXPECT_EQ(Calls(), "animateIdle '';stopAllAnimations 'now';");
    EXPECT_EQ(Deliver(), "");
    EXPECT_EQ(Calls(), "");
}

TEST_F(ObjectMessageQueueTest, ArgumentsArriveAsManagedValues)
{
    MessageArgument fraction;
    fraction.kind = MessageArgument::kFloat;
    fraction.floatValue = 2.5f;
    MessageArgument unknown;
    // This kind matches none of the known ones, and arrives as null.
    unknown.kind = 9;
    Queue("animateIdle", Number(7));
    Queue("animateIdle", fraction);
    // The elements arrive in order as 1, 'a', null for the argument without a value, null for the
    // unknown kind, and an empty array.
    Queue("animateIdle", Array({Number(1), MessageArgument("a"), MessageArgument(), unknown, Array({})}));
    Deliver();
    EXPECT_EQ(Calls(), "animateIdle int 7;animateIdle float 25;animateIdle [int 1 'a' null null []];");
    EXPECT_EQ(ConvertMessageArgumentToScript(MessageArgument()), nullptr);
}

TEST_F(ObjectMessageQueueTest, ArraysNestTenLevelsAndDeeperOnesArriveAsNull)
{
    // Ten levels counting the outermost argument: nine arrays around the text.
    Queue("animateIdle", Nested(9));
    // Ten arrays put the text on the eleventh level, so it is replaced by null while the ten
    // arrays around it remain.
    Queue("animateIdle", Nested(10));
    // Far deeper than any script could take: cut off at the same level, without running out of stack.
    Queue("animateIdle", Nested(5000));
    Deliver();
    const std::string ten = "[[[[[[[[['x']]]]]]]]]";
    const std::string cut = "[[[[[[[[[[null]]]]]]]]]]";
    EXPECT_EQ(Calls(), "animateIdle " + ten + ";animateIdle " + cut + ";animateIdle " + cut + ";");
}

TEST_F(ObjectMessageQueueTest, VeryLongNamesAreNamedWhole)
{
    // Names this long would show any fixed-size buffer by a shortened console line.
    const std::string path(100000, 'p');
    const std::string method(100000, 'm');
    EnqueueObjectMessage(path.c_str(), "animateIdle", nullptr);
    EnqueueObjectMessage("Hero", method.c_str(), nullptr);
    EXPECT_EQ(Deliver(), "SendMessage: object " + path + " not found!\n" +
                             "SendMessage: object Hero does not have receiver for function " + method + "!\n");
}

TEST_F(ObjectMessageQueueTest, AScriptThatQueuesIsAnsweredInTheSamePassAnotherThreadInTheNext)
{
    EnqueueObjectMessage("Hero", "sendAgain", nullptr);
    Deliver();
    // sendAgain queues animateNothing while the pass is running, and the same pass goes on to
    // deliver it.
    EXPECT_EQ(Calls(), "sendAgain;animateNothing '';");

    // A thread that queues while a pass runs waits for the pass to end.
    std::thread other;
    gStartThread = [&other] {
        other = std::thread([] { EnqueueObjectMessage("Hero", "stopAllAnimations", "later"); });
        // The pause gives the new thread time to try to queue while this pass still runs. Joining
        // it here instead would never return, since the thread waits for the pass and the pass
        // would wait for the thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    EnqueueObjectMessage("Hero", "startThread", nullptr);
    Deliver();
    // Joining before the next pass makes sure the message is in the queue by then.
    other.join();
    EXPECT_EQ(Calls(), "startThread;");
    Deliver();
    EXPECT_EQ(Calls(), "stopAllAnimations 'later';");
}

TEST_F(ObjectMessageQueueTest, ThreadsQueueingAtOnceLoseNothingAndKeepTheirOrder)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                EnqueueObjectMessage("Hero", "animateIdle", (std::to_string(t) + ":" + std::to_string(i)).c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    Deliver();
    const std::string calls = Calls();
    // Holds the number expected next from each thread. Messages of different threads may mix, but
    // those of one thread must count up from 0.
    std::vector<int> next(kThreads, 0);
    std::size_t at = 0;
    int delivered = 0;
    while ((at = calls.find("animateIdle '", at)) != std::string::npos)
    {
        // Skips the 13 characters of the search text, which leaves the position at the thread
        // number.
        at += 13;
        const std::size_t colon = calls.find(':', at);
        const int thread = std::stoi(calls.substr(at, colon - at));
        // stoi stops at the first character that is not a digit, so the closing quote and the
        // calls after it do no harm.
        EXPECT_EQ(std::stoi(calls.substr(colon + 1)), next[thread]++) << thread;
        ++delivered;
    }
    // The order check cannot notice messages missing from a thread's end; the total of 800 does.
    EXPECT_EQ(delivered, kThreads * kEach);
}

TEST_F(ObjectMessageQueueTest, ASteadyStreamKeepsTheQueuesStorage)
{
    std::size_t capacity = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        for (int i = 0; i < 1000; ++i)
            EnqueueObjectMessage("Hero", "animateNothing", nullptr);
        Deliver();
        Calls();
        // The first frame may grow the storage. Its capacity is the measure for the other 99,
        // which queue just as many messages and so must neither grow nor release it.
        if (frame == 0)
            capacity = GetObjectMessageQueue().GetCapacity();
        EXPECT_EQ(GetObjectMessageQueue().GetCapacity(), capacity) << frame;
    }
    // Without this, a queue that gave up its storage after each pass would satisfy the equality
    // above with a capacity of 0.
    EXPECT_GE(capacity, 1000u);
}
} // namespace
