using System;
using System.Reflection;
using System.Runtime.Serialization;
using MirunEngine;

// The engine's exceptions and its small support classes.
static class EngineClassCases
{
    const int kEngineResult = unchecked((int)0x80004003);

    public static void ExceptionsCarryTheEngineResultCode()
    {
        Type[] classes = {
            typeof(MirunException), typeof(DestroyedObjectException), typeof(AbsentComponentException),
            typeof(UnsetReferenceException)
        };
        Exception inner = new Exception("inner");
        foreach (Type klass in classes)
        {
            Exception plain = (Exception)Activator.CreateInstance(klass);
            Check.Equal(kEngineResult, plain.HResult, klass.Name + "()");
            Check.That(plain.Message.Length > 0 && plain.InnerException == null, klass.Name + "() has a default message");
            Exception withMessage = (Exception)Activator.CreateInstance(klass, "m");
            Check.Equal(kEngineResult, withMessage.HResult, klass.Name + "(message)");
            Check.Equal("m", withMessage.Message, klass.Name + "(message)");
            Exception withInner = (Exception)Activator.CreateInstance(klass, "m", inner);
            Check.Equal(kEngineResult, withInner.HResult, klass.Name + "(message, inner)");
            Check.That(withInner.InnerException == inner, klass.Name + "(message, inner) keeps the inner exception");

            // Serialized from a plain exception, so the code is the base's.
            Exception source = new Exception("stored");
            SerializationInfo info = new SerializationInfo(klass, new FormatterConverter());
            StreamingContext context = new StreamingContext(StreamingContextStates.All);
            source.GetObjectData(info, context);
            ConstructorInfo serialization = klass.GetConstructor(BindingFlags.Instance | BindingFlags.NonPublic, null,
                new Type[] { typeof(SerializationInfo), typeof(StreamingContext) }, null);
            Exception restored = (Exception)serialization.Invoke(new object[] { info, context });
            Check.Equal(source.HResult, restored.HResult, klass.Name + " deserialized");
            Check.Equal("stored", restored.Message, klass.Name + " deserialized");
        }
    }

    static NativePointerReference Reference(long pointer)
    {
        NativePointerReference reference = new NativePointerReference();
        typeof(NativePointerReference).GetField("nativePointer", BindingFlags.Instance | BindingFlags.NonPublic)
            .SetValue(reference, new IntPtr(pointer));
        return reference;
    }

    public static void NativePointersAreTheIdentity()
    {
        NativePointerReference none = null;
        NativePointerReference zero = Reference(0);
        Check.That(none == zero && zero == none && !(none != zero), "null and the zero pointer are equal");
        Check.That(zero.Equals(null), "Equals(null) of the zero pointer");
        Check.That(!zero, "the zero pointer is false");
        Check.That(!none, "null is false");

        NativePointerReference a = Reference(0x1234);
        NativePointerReference b = Reference(0x1234);
        Check.That(a == b && a.Equals(b) && a, "one pointer, two references");
        Check.Equal(a.GetHashCode(), b.GetHashCode(), "one hash");
        Check.Equal(0x1234, a.GetHashCode(), "the pointer is the hash");
        Check.That(a != Reference(0x1235) && a != none && !a.Equals("text"), "other pointers, null and other classes");
        Check.Equal(0x5678, Reference(0x7FFF00005678).GetHashCode(), "a pointer above 32 bits hashes by its low bits");
    }

    // The shortcut comparisons answer as the operators do for every pairing
    // of a live object, destroyed ones and null, each also against itself.
    public static void IdentityShortcutsAnswerAsTheOperators()
    {
        GameObject live = new GameObject("live");
        GameObject dead = new GameObject("dead");
        GameObject alsoDead = new GameObject("also dead");
        MirunEngine.Object.DestroyImmediate(dead);
        MirunEngine.Object.DestroyImmediate(alsoDead);
        try
        {
            MirunEngine.Object[] sides = { live, dead, alsoDead, null };
            string[] names = { "live", "dead", "also dead", "null" };
            for (int i = 0; i < sides.Length; ++i)
            {
                bool exists = i == 0;
                Check.Equal(exists, sides[i] != null, names[i] + " != null");
                Check.Equal(exists, (bool)EngineInternals.Call("ObjectIdentity", "Exists", sides[i]), names[i] + " exists");
                for (int j = 0; j < sides.Length; ++j)
                {
                    bool same = i == j || (i != 0 && j != 0);
                    Check.Equal(same, sides[i] == sides[j], names[i] + " == " + names[j]);
                    Check.Equal(same, (bool)EngineInternals.Call("ObjectIdentity", "Same", sides[i], sides[j]),
                                names[i] + " same as " + names[j]);
                }
            }
        }
        finally
        {
            MirunEngine.Object.DestroyImmediate(live);
        }
    }

    public static void TextPositionsStayInsideTheText()
    {
        int[,] cases = {
            // cursor, anchor, drop cursor, then the same clamped to a text of 5
            { -3, 99, -1, 0, 5, -1 },
            { 2, 5, 9, 2, 5, 5 },
            { 6, -1, -7, 5, 0, -7 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            TextEditState state = new TextEditState();
            state.content.text = "hello";
            state.cursor = cases[i, 0];
            state.anchor = cases[i, 1];
            state.dropCursor = cases[i, 2];
            state.ClampIndices();
            Check.Equal(cases[i, 3], state.cursor, "cursor, case " + i);
            Check.Equal(cases[i, 4], state.anchor, "anchor, case " + i);
            Check.Equal(cases[i, 5], state.dropCursor, "drop cursor, case " + i);
        }
    }

    public static int NetworkPlayerFromAnAddress()
    {
        object player = new NetworkPlayer("10.0.0.1", 25000);
        return (int)typeof(NetworkPlayer).GetField("index", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(player);
    }

    public static void ReadOnlyDebugSettingsRefuseChanges()
    {
        new DebugOnlyMarker();
        new DebugLabel("ignored");
        Check.Throws<InvalidOperationException>(() => new DebugReadOnlySetting().Set(1), "Set");
    }
}
