#include <gtest/gtest.h>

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
#include "app/dialog/Constants.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/screens/CharacterAnimationDriver.h"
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

// The app's side: what the overlay's driver sends goes to the engine's queue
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

// The app's cues for states idle, recording, thinking, a weather answer,
// talking and idle again, each held for 3 seconds of frames: every name
// reaches the script, and the last one of each state ends up alone at full
// weight.
TEST_F(CharacterScriptTest, TheAppsCuesPlayOnTheCharacter)
{
    auto clock = std::make_shared<foundation::VirtualClock>();
    const std::shared_ptr<foundation::RunLoop> previousLoop =
        foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
    foundation::RandomSource::setCurrent(std::make_shared<FixedRandom>());
    foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle");
    quorva::setObjectMessageSink(&ForwardToEngine);
    SentNames().clear();
    PlayBaseAlone();
    LogCapture log;
    {
        quorva::CharacterAnimationDriver driver;
        using quorva::AnimationProvider;
        const std::shared_ptr<quorva::RobotAnimation> cues[] = {
            AnimationProvider::provideAnimationForAnimationState(AnimationProvider::idleState),
            AnimationProvider::provideAnimationForAnimationState(AnimationProvider::recordingState),
            AnimationProvider::provideAnimationForAnimationState(AnimationProvider::thinkingState),
            AnimationProvider::provideRandomAnimationFromPlistForState("WeatherAnimations", AnimationProvider::answerState),
            AnimationProvider::provideAnimationForAnimationState(AnimationProvider::talkingState),
            AnimationProvider::provideAnimationForAnimationState(AnimationProvider::idleState),
        };
        const double frame = 1.0 / 30.0;
        for (const std::shared_ptr<quorva::RobotAnimation>& cue : cues)
        {
            driver.changeAnimation(cue);
            for (int i = 0; i < 90; ++i)
            {
                clock->advance(frame);
                DeliverFrame();
                Advance(frame);
            }
            const std::string last = SentNames().back();
            SCOPED_TRACE(last);
            ASSERT_NE(m_Animation->GetState(last), nullptr);
            EXPECT_TRUE(State(last).GetEnabled());
            EXPECT_FLOAT_EQ(State(last).GetWeight(), 1.0f);
            EXPECT_EQ(EnabledStates(), 1);
        }
        driver.stopAllTimers();
    }
    quorva::setObjectMessageSink(nullptr);
    foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath());
    foundation::RandomSource::setCurrent(nullptr);
    foundation::RunLoop::setMain(previousLoop);
    EXPECT_GE(SentNames().size(), 12u);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("does not have receiver"), std::string::npos) << message;
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
