/*
 * Sends values through the C# bit stream in both directions and checks what arrives. A managed
 * stream is made around a native packer that lives on the test's stack, so the packer must outlast
 * the calls made through the stream. Writer and reader are two packers over the same bytes, with
 * the read pointer reset in between.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "External/netkit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

// Bit streams from C#, each lent a packer as the engine lends one for a
// serialization callback.
class BitStreamBindingTest : public BindingTest
{
protected:
    static MonoObject* StreamOver(StatePacker* packer)
    {
        MonoClass* klass = EngineClass("BitStream");
        MonoObject* stream = mono_object_new(mono_domain_get(), klass);
        // For a field that holds a plain value, mono_field_set_value wants the address of that
        // value, hence &packer rather than packer.
        mono_field_set_value(stream, mono_class_get_field_from_name(klass, "packer"), &packer);
        return stream;
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("BitStreamCases"), method, arguments);
    }
    // The bool call itself, which the managed overloads only ever hand 0 or 1.
    static std::int32_t SerializeFlag(MonoObject* stream, std::int32_t value)
    {
        MonoMethod* method = mono_class_get_method_from_name(EngineClass("BitStream"), "Serializeb", 1);
        // The call gets the address of the local copy, so whatever it writes back shows up in the
        // returned value.
        void* arguments[] = {&value};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, stream, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        return value;
    }
};

TEST_F(BitStreamBindingTest, OutsideItsCallbackEveryCallRaises)
{
    EXPECT_EQ(Run("OutsideItsCallbackEveryCallRaises"), "");
}

TEST_F(BitStreamBindingTest, EveryKindOfValueRoundTrips)
{
    NetworkViewID id = NetworkViewID::Scene(9, 4);
    netkit::BitStream bytes;
    StatePacker writer(bytes, false);
    EXPECT_EQ(Run("WriteAll", {StreamOver(&writer), &id}), "");
    bytes.ResetReadPointer();
    StatePacker reader(bytes, true);
    EXPECT_EQ(Run("ReadAll", {StreamOver(&reader), &id}), "");
    EXPECT_TRUE(reader.IsOk());
    // Nothing left over means that reading took exactly as many bits as writing put in; a kind
    // read at another width would leave some or run short.
    EXPECT_EQ(bytes.GetNumberOfUnreadBits(), 0u);
}

TEST_F(BitStreamBindingTest, AnyNonzeroFlagIsSentAsTrueAndReadAsOne)
{
    netkit::BitStream bytes;
    StatePacker writer(bytes, false);
    MonoObject* writing = StreamOver(&writer);
    EXPECT_EQ(SerializeFlag(writing, 7), 7) << "writing leaves the value";
    EXPECT_EQ(SerializeFlag(writing, 0), 0);
    bytes.ResetReadPointer();
    StatePacker reader(bytes, true);
    MonoObject* reading = StreamOver(&reader);
    // Starting from 5, which is neither 0 nor 1, proves that both results came from the stream: 1
    // for the 7 written first, 0 for the 0 after it.
    EXPECT_EQ(SerializeFlag(reading, 5), 1);
    EXPECT_EQ(SerializeFlag(reading, 5), 0);
}
