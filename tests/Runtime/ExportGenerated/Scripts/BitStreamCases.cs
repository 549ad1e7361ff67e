using System;
using MirunEngine;

// Bit streams from C#: one case writes through the engine's packer, the
// other reads the same bytes back.
static class BitStreamCases
{
    public static void OutsideItsCallbackEveryCallRaises()
    {
        BitStream stream = new BitStream();
        int number = 1;
        string text = "x";
        Vector3 vector = Vector3.zero;
        NetworkViewID id = NetworkViewID.unassigned;
        Check.Throws<NullReferenceException>(() => { bool unused = stream.isReading; }, "isReading");
        Check.Throws<NullReferenceException>(() => stream.Serialize(ref number), "int");
        Check.Throws<NullReferenceException>(() => stream.Serialize(ref text), "string");
        Check.Throws<NullReferenceException>(() => stream.Serialize(ref vector), "vector");
        Check.Throws<NullReferenceException>(() => stream.Serialize(ref id), "view ID");
    }

    public static void WriteAll(BitStream stream, NetworkViewID id)
    {
        Check.That(stream.isWriting && !stream.isReading, "a writing stream");
        bool flag = true;
        char letter = '\u0142';
        short small = -2;
        int number = 123456;
        float single = 1.5f;
        Vector3 vector = new Vector3(1f, 2f, 3f);
        Quaternion rotation = new Quaternion(0f, 0f, 0f, 1f);
        string text = "héllo";
        string none = null;
        stream.Serialize(ref flag);
        stream.Serialize(ref letter);
        stream.Serialize(ref small);
        stream.Serialize(ref number);
        stream.Serialize(ref single, 0.5f);
        stream.Serialize(ref vector);
        stream.Serialize(ref rotation);
        stream.Serialize(ref id);
        stream.Serialize(ref text);
        stream.Serialize(ref none);
        Check.Equal('\u0142', letter, "writing leaves the value");
    }

    public static void ReadAll(BitStream stream, NetworkViewID expectedID)
    {
        Check.That(stream.isReading && !stream.isWriting, "a reading stream");
        bool flag = false;
        char letter = '\u4100';
        short small = 0;
        int number = 0;
        float single = 0f;
        Vector3 vector = Vector3.zero;
        Quaternion rotation = new Quaternion(1f, 1f, 1f, 1f);
        NetworkViewID id = NetworkViewID.unassigned;
        string text = "old";
        string none = "old";
        stream.Serialize(ref flag);
        stream.Serialize(ref letter);
        stream.Serialize(ref small);
        stream.Serialize(ref number);
        stream.Serialize(ref single, 0.5f);
        stream.Serialize(ref vector);
        stream.Serialize(ref rotation);
        stream.Serialize(ref id);
        stream.Serialize(ref text);
        stream.Serialize(ref none);
        Check.That(flag, "bool");
        Check.Equal('\u4142', letter, "only the low byte of a char is read");
        Check.Equal((short)-2, small, "int16");
        Check.Equal(123456, number, "int32");
        Check.Equal(1.5f, single, "float");
        Check.That(vector == new Vector3(1f, 2f, 3f), "vector");
        Check.Equal(1f, rotation.w, "quaternion");
        Check.That(id == expectedID, "view ID");
        Check.Equal("héllo", text, "string");
        Check.Equal("", none, "a null string travels as empty");
    }
}
