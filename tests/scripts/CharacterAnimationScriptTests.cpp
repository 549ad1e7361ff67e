#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Frameworks/foundation/Bundle.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Frameworks/foundation/Random.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "app/answers/Question.h"
#include "app/dialog/Constants.h"
#include "app/dialog/QueryContext.h"
#include "app/dialog/WolframContext.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/screens/CharacterAnimationDriver.h"
#include "app/screens/CharacterAnimationStates.h"
#include "app/screens/CharacterStage.h"
#include "app/speech/ContextAnimation.h"
#include "app/speech/RobotAnimation.h"
#include "app/speech/AnimationProvider.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/app/dialog/TemporaryBundle.h"

namespace
{
// The names the app sends, from the shipped animation lists.
std::vector<std::string> ShippedMessageNames()
{
    foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle");
    std::vector<std::string> names = quorva::AnimationProvider::allCharacterMessageNames();
    foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath());
    return names;
}

// The methods a message by name can reach without an argument of its own:
// public, parameterless, returning nothing.
std::set<std::string> MessageMethods(MonoClass* klass)
{
    std::set<std::string> methods;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        const bool isPublic = (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_ACCESS_MASK) ==
                              MONO_METHOD_ATTR_PUBLIC;
        const bool isVoid = mono_type_get_type(mono_signature_get_return_type(signature)) == MONO_TYPE_VOID;
        if (isPublic && isVoid && mono_signature_get_param_count(signature) == 0 &&
            std::string(mono_method_get_name(method)) != ".ctor")
            methods.insert(mono_method_get_name(method));
    }
    return methods;
}

std::string Missing(const std::set<std::string>& from, const std::set<std::string>& in)
{
    std::string missing;
    for (const std::string& name : from)
        if (in.count(name) == 0)
            missing += " " + name;
    return missing;
}

TEST(CharacterAnimationScript, HasExactlyOneMethodPerMessage)
{
    const std::vector<std::string> sent = ShippedMessageNames();
    const std::set<std::string> names(sent.begin(), sent.end());
    ASSERT_EQ(names.size(), 95u);
    MonoClass* script = GetTestMonoManager().FindClassInAssemblies("CharacterAnimationScript", "");
    ASSERT_NE(script, nullptr);
    const std::set<std::string> methods = MessageMethods(script);
    EXPECT_EQ(Missing(names, methods), "") << "messages without a method";
    EXPECT_EQ(Missing(methods, names), "") << "methods no message reaches";
}

// A key added to a shipped list is caught by name: its three messages have
// no method yet.
TEST(CharacterAnimationScript, AListWithANewKeyNamesItsThreeMissingMethods)
{
    const char* const groups[] = {"Idle", "TappingAnimations", "Recording", "Thinking", "Talking",
                                  "WeatherAnimations", "MathematicalAnimations", "AgreeingAnimations",
                                  "DisAgreeingAnimations", "LocalAnimations", "ArtisticAnimations",
                                  "LaughingAnimations", "AstroAnimations", "LoveAnimations"};
    std::vector<foundation::Dictionary> shipped;
    foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle");
    for (const char* group : groups)
        shipped.push_back(quorva::Constants::getPlistWithName(group).value_or(foundation::Dictionary()));
    quorva::test::TemporaryBundle copy;
    for (std::size_t i = 0; i < shipped.size(); ++i)
    {
        if (i == 0)
            shipped[i].set("wave", foundation::Dictionary {{"Start", 0.5}, {"End", 0.5}});
        copy.writePlist(groups[i], shipped[i]);
    }
    const std::vector<std::string> sent = quorva::AnimationProvider::allCharacterMessageNames();
    const std::set<std::string> methods =
        MessageMethods(GetTestMonoManager().FindClassInAssemblies("CharacterAnimationScript", ""));
    EXPECT_EQ(Missing(std::set<std::string>(sent.begin(), sent.end()), methods), " waveEnd waveLoop waveStart");
}

// The character: the script and an Animation with a 1 second looping clip
// per cross-fade name plus "base", "base" playing alone.
class CharacterScriptTest : public AnimationTestOn<MonoBehaviourTest>
{
protected:
    void SetUp() override
    {
        AnimationTestOn<MonoBehaviourTest>::SetUp();
        m_Names = ShippedMessageNames();
        std::vector<AnimationClip*> clips {&Clip("base", 1.0f)};
        for (const std::string& name : m_Names)
            if (name != "stopAllAnimations")
                clips.push_back(&Clip(name.c_str(), 1.0f));
        m_Hero = &MakeGameObject();
        m_Hero->SetName("Arvie");
        Add(*m_Hero, Script("CharacterAnimationScript"));
        m_Animation = &Component({}, m_Hero);
        for (AnimationClip* clip : clips)
            m_Animation->AddClip(*clip, clip->GetName());
        m_Animation->SetWrapMode(kWrapModeLoop);
    }

    // As the app sends it: queued for the object by name, without argument
    // (an empty text arrives), delivered in the next frame.
    static void Send(GameObject& gameObject, const std::string& name)
    {
        EnqueueObjectMessage(gameObject.GetName(), name.c_str(), nullptr);
    }
    static void DeliverFrame() { DeliverQueuedObjectMessages(GetObjectMessageQueue()); }
    void PlayBaseAlone()
    {
        m_Animation->Stop();
        m_Animation->Play("base", Animation::kStopSameLayer);
        m_Animation->GetState("base")->SetWeight(1.0f);
    }
    void Send(const std::string& name) { Send(*m_Hero, name); }
    void Advance(double seconds)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_Time.time += seconds / 3;
            m_Manager->Update();
        }
    }
    int EnabledStates() const
    {
        int enabled = 0;
        for (const AnimationState* state : m_Animation->GetStates())
            enabled += state->GetEnabled() ? 1 : 0;
        return enabled;
    }
    AnimationState& State(const std::string& name) { return *m_Animation->GetState(name); }

    std::vector<std::string> m_Names;
    GameObject* m_Hero = nullptr;
    Animation* m_Animation = nullptr;
};

TEST_F(CharacterScriptTest, EveryNameCrossFadesToItsClipOrStops)
{
    LogCapture log;
    for (const std::string& name : m_Names)
    {
        SCOPED_TRACE(name);
        PlayBaseAlone();
        Send(name);
        DeliverFrame();
        if (name == "stopAllAnimations")
        {
            for (int frame = 0; frame < 10; ++frame)
            {
                EXPECT_EQ(EnabledStates(), 0);
                Advance(0.2);
            }
            continue;
        }
        EXPECT_TRUE(State(name).GetEnabled());
        Advance(0.15);
        EXPECT_NEAR(State(name).GetWeight(), 0.5f, 0.02f);
        EXPECT_NEAR(State("base").GetWeight(), 0.5f, 0.02f);
        Advance(0.15);
        EXPECT_FLOAT_EQ(State(name).GetWeight(), 1.0f);
        EXPECT_FALSE(State("base").GetEnabled());
        EXPECT_EQ(State("base").GetWeight(), 0.0f);
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(CharacterScriptTest, TheLaterOfTwoMessagesInOneFrameWins)
{
    PlayBaseAlone();
    Send("talkStart");
    Send("thinkStart");
    DeliverFrame();
    Advance(0.3);
    EXPECT_FLOAT_EQ(State("thinkStart").GetWeight(), 1.0f);
    EXPECT_EQ(State("talkStart").GetWeight(), 0.0f);

    // What the driver sends at every change of state.
    Send("stopAllAnimations");
    Send("talkEnd");
    DeliverFrame();
    EXPECT_EQ(EnabledStates(), 1);
    Advance(0.3);
    EXPECT_FLOAT_EQ(State("talkEnd").GetWeight(), 1.0f);
    EXPECT_EQ(EnabledStates(), 1);
}
// A character without its component, or without the clip, is reported and
// the next message is still delivered.
TEST_F(CharacterScriptTest, MissingComponentsAndClipsAreReported)
{
    m_Hero->SetName("Hero");
    GameObject& bare = MakeGameObject();
    bare.SetName("Arvie");
    Add(bare, Script("CharacterAnimationScript"));
    {
        LogCapture log;
        Send(bare, "talkStart");
        Send(bare, "stopAllAnimations");
        DeliverFrame();
        ASSERT_EQ(log.Count(), 2u);
        for (const std::string& message : log.Messages())
            EXPECT_NE(message.find("NullReferenceException"), std::string::npos) << message;
    }

    bare.SetName("Bare");
    GameObject& clipless = MakeGameObject();
    clipless.SetName("Arvie");
    Add(clipless, Script("CharacterAnimationScript"));
    Animation& animation = Component({&Clip("base", 1.0f)}, &clipless);
    animation.Play("base", Animation::kStopSameLayer);
    LogCapture log;
    Send(clipless, "talkStart");
    DeliverFrame();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("The animation state talkStart could not be played", 0), 0u);
    EXPECT_TRUE(animation.GetState("base")->GetEnabled());
    EXPECT_EQ(animation.GetStateCount(), 1);
}
// The queue finds no active Arvie (and says so on the console); the
// character is not touched.
TEST_F(CharacterScriptTest, AnInactiveCharacterHearsNothing)
{
    PlayBaseAlone();
    m_Hero->SetActiveRecursively(false);
    Send("talkStart");
    DeliverFrame();
    EXPECT_EQ(EnabledStates(), 0);
    EXPECT_EQ(State("talkStart").GetWeight(), 0.0f);
}

TEST_F(CharacterScriptTest, AThousandCrossFadesInOneFrameLeaveTheLastFadingIn)
{
    PlayBaseAlone();
    const int statesBefore = m_Animation->GetStateCount();
    for (int i = 0; i < 1000; ++i)
        Send(i % 2 == 0 ? "talkStart" : "thinkStart");
    DeliverFrame();
    Advance(0.3);
    EXPECT_FLOAT_EQ(State("thinkStart").GetWeight(), 1.0f);
    EXPECT_EQ(EnabledStates(), 1);
    EXPECT_EQ(m_Animation->GetStateCount(), statesBefore);
}
// Always the same pick from each animation list.
class FixedRandom final : public foundation::RandomSource
{
public:
    std::uint32_t nextUInt32() override { return 1; }
};

// The overlay as the animation states see it: the character's page on
// screen, and the answer shown asking for its context's animation.
class OverlayStage final : public quorva::CharacterStage
{
public:
    bool characterPageShown() const override { return true; }
    std::optional<std::string> statusLabelText() const override { return label; }
    void showStatusLabel(const std::string& text) override { label = text; }
    std::shared_ptr<quorva::RobotAnimation> answerAnimation() const override
    {
        return context ? quorva::animationOfContext(*context) : nullptr;
    }

    std::optional<std::string> label = quorva::CharacterAnimationStates::kPrompt;
    std::shared_ptr<quorva::Context> context;
};

// The app's side: what the animation states send goes to the engine's queue
// (as the shell's sink hands it), and the names are noted as they go.
std::vector<std::string>& SentNames()
{
    static std::vector<std::string> names;
    return names;
}

void ForwardToEngine(const char* objectName, const char* methodName, const char* argument)
{
    SentNames().push_back(methodName);
    EnqueueObjectMessage(objectName, methodName, argument);
}

// Every message a group's animations send (a fixed name is its own message).
std::set<std::string> MessagesOfGroups(std::initializer_list<const char*> groups)
{
    std::set<std::string> names;
    for (const char* group : groups)
        for (const auto& [key, phases] : quorva::Constants::getPlistWithName(group).value_or(foundation::Dictionary()))
        {
            if (quorva::CharacterAnimationDriver::isSpecialAnimationName(key))
                names.insert(key);
            else
                names.insert({key + "Start", key + "Loop", key + "End"});
        }
    return names;
}

// The overlay's animation states on the app's run loop and the character in
// the engine, one virtual clock for both: each frame the app's timers fire,
// the queue is delivered and the animations advance one frame.
class AppCuesTest : public CharacterScriptTest
{
protected:
    static constexpr double kFrame = 1.0 / 30.0;
    static constexpr double kFadeSeconds = 0.3;

    void SetUp() override
    {
        CharacterScriptTest::SetUp();
        m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock));
        foundation::RandomSource::setCurrent(std::make_shared<FixedRandom>());
        foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle");
        quorva::QueryContext::setQuestionMaker(
            [](quorva::IPondraQuestionDelegate* delegate) { return std::make_shared<quorva::Question>(delegate); });
        quorva::setObjectMessageSink(&ForwardToEngine);
        SentNames().clear();
        m_Time.time = m_Clock->now();
        PlayBaseAlone();
    }
    void TearDown() override
    {
        m_States.reset();
        quorva::setObjectMessageSink(nullptr);
        quorva::QueryContext::setQuestionMaker(nullptr);
        foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath());
        foundation::RandomSource::setCurrent(nullptr);
        foundation::RunLoop::setMain(m_PreviousLoop);
        CharacterScriptTest::TearDown();
    }

    // Names sent since the last call.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> sent(SentNames().begin() + static_cast<std::ptrdiff_t>(m_Taken), SentNames().end());
        m_Taken = SentNames().size();
        return sent;
    }

    // Runs the frames, checking that what was sent before a frame lands in
    // it, and that 0.3 s after a cross-fade landed (unless another message
    // came first) its state plays alone at full weight. States a stop
    // disabled keep their weights, so only the enabled ones are looked at.
    void RunFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            m_Clock->advance(kFrame);
            const std::vector<std::string> batch = TakeSent();
            DeliverFrame();
            if (!batch.empty())
            {
                m_Fading = batch.back() == "stopAllAnimations" ? std::string() : batch.back();
                m_FadeStartedAt = m_Time.time;
                m_FadeChecked = false;
                if (m_Fading.empty())
                {
                    EXPECT_EQ(EnabledStates(), 0) << "a stop delivered the frame after it was sent";
                }
                else if (m_Animation->GetState(m_Fading) == nullptr)
                {
                    ADD_FAILURE() << m_Fading << " names no clip of the character";
                }
                else
                {
                    EXPECT_TRUE(State(m_Fading).GetEnabled()) << m_Fading << " delivered the frame after it was sent";
                }
            }
            m_Time.time = m_Clock->now();
            m_Manager->Update();
            // The first frame that ends 0.3 s or more after the fade began.
            if (!m_Fading.empty() && !m_FadeChecked && m_Time.time - m_FadeStartedAt >= kFadeSeconds &&
                m_Animation->GetState(m_Fading) != nullptr)
            {
                m_FadeChecked = true;
                EXPECT_TRUE(State(m_Fading).GetEnabled()) << m_Fading;
                EXPECT_FLOAT_EQ(State(m_Fading).GetWeight(), 1.0f) << m_Fading;
                // Float steps of a frame can leave the outgoing state a
                // rounding's weight for one more frame; none may show.
                for (const AnimationState* state : m_Animation->GetStates())
                {
                    if (state->GetEnabled() && state->GetName() != m_Fading)
                    {
                        EXPECT_LT(state->GetWeight(), 1e-6f) << state->GetName() << " still shows beside " << m_Fading;
                    }
                }
                ++m_FadesChecked;
            }
        }
    }

    // Changes state and holds it for three seconds of frames; gives what the
    // change sent.
    std::vector<std::string> HoldState(int state)
    {
        const std::size_t from = SentNames().size();
        m_States->setAnimationState(state);
        RunFrames(90);
        return std::vector<std::string>(SentNames().begin() + static_cast<std::ptrdiff_t>(from), SentNames().end());
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
    OverlayStage m_Stage;
    std::unique_ptr<quorva::CharacterAnimationStates> m_States;
    std::size_t m_Taken = 0;
    std::string m_Fading;
    double m_FadeStartedAt = 0.0;
    bool m_FadeChecked = false;
    int m_FadesChecked = 0;
};

// Load, recording, thinking, a weather answer, talking and idle again, each
// held for 3 seconds: every name reaches the script, each fade completes on
// time, the answer plays its context's weather animation and the run ends
// idling.
TEST_F(AppCuesTest, TheAppsCuesPlayOnTheCharacter)
{
    LogCapture log;
    auto weather = std::make_shared<quorva::WolframContext>();
    weather->initWithInstruction("will it rain tomorrow");
    m_Stage.context = weather;
    m_States = std::make_unique<quorva::CharacterAnimationStates>(m_Stage);

    std::vector<std::string> answerNames;
    for (int state : {0, 1, 2, 3, 4, 0})
    {
        const std::vector<std::string> sent = HoldState(state);
        if (state == 3)
            answerNames = sent;
    }
    m_States->stopAllTimers();

    const std::set<std::string> weatherNames = MessagesOfGroups({"WeatherAnimations"});
    // The stop and thinking's end, then the answer's start and loop.
    ASSERT_EQ(answerNames.size(), 4u);
    for (std::size_t i : {2u, 3u})
        EXPECT_EQ(weatherNames.count(answerNames[i]), 1u) << answerNames[i] << " is not the weather context's animation";

    EXPECT_GE(m_FadesChecked, 11);
    const std::set<std::string> idleNames = MessagesOfGroups({"Idle", "TappingAnimations"});
    EXPECT_TRUE(idleNames.count(m_Fading) == 1 || m_Fading == "animateIdle") << m_Fading;
    ASSERT_NE(m_Animation->GetState(m_Fading), nullptr);
    EXPECT_FLOAT_EQ(State(m_Fading).GetWeight(), 1.0f);
    EXPECT_EQ(EnabledStates(), 1);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("does not have receiver"), std::string::npos) << message;
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
