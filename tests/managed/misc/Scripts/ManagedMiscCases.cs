using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using MirunEngine;

// Collections through the serializer with the engine's surrogates, layer
// masks on the engine's layer names, and the name tag attribute.
static class ManagedMiscCases
{
    static T RoundTrip<T>(T value)
    {
        BinaryFormatter formatter = new BinaryFormatter();
        formatter.SurrogateSelector = new CollectionSurrogateSelector();
        using (MemoryStream stream = new MemoryStream())
        {
            formatter.Serialize(stream, value);
            stream.Position = 0;
            return (T)formatter.Deserialize(stream);
        }
    }

    public static void Lists()
    {
        List<string> words = new List<string> { "one", "two", "three" };
        words.Capacity = 10;
        List<string> back = RoundTrip(words);
        Check.That(!ReferenceEquals(words, back), "a new list");
        Check.Equal("one,two,three", string.Join(",", back.ToArray()), "the strings in order");
        Check.Equal(0, RoundTrip(new List<int>()).Count, "empty");

        // The library's own list reads what the surrogate wrote.
        BinaryFormatter writer = new BinaryFormatter();
        writer.SurrogateSelector = new CollectionSurrogateSelector();
        using (MemoryStream stream = new MemoryStream())
        {
            writer.Serialize(stream, new List<int> { 4, 5 });
            stream.Position = 0;
            List<int> plain = (List<int>)new BinaryFormatter().Deserialize(stream);
            Check.Equal("4,5", string.Join(",", plain.ConvertAll(i => i.ToString()).ToArray()), "read by the library");
        }
        Check.Equal(3, ListSurrogate.ElementArrayOf(words).Length, "exactly the elements");
    }

    public static void Dictionaries()
    {
        Dictionary<string, int> two = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase);
        two["a"] = 1;
        two["b"] = 2;
        Dictionary<string, int> back = RoundTrip(two);
        Check.Equal(2, back.Count, "two entries");
        Check.Equal(1, back["A"], "a, by the kept comparer");
        Check.Equal(2, back["b"], "b");
        Check.Equal(0, RoundTrip(new Dictionary<int, string>()).Count, "empty");

        // Data of three values or fewer reads back empty.
        SerializationInfo info = new SerializationInfo(typeof(Dictionary<int, int>), new FormatterConverter());
        new Dictionary<int, int>().GetObjectData(info, new StreamingContext(StreamingContextStates.All));
        Check.That(info.MemberCount <= 3, "the library writes no pairs for an empty one");
        ISurrogateSelector selector;
        ISerializationSurrogate surrogate = new CollectionSurrogateSelector().GetSurrogate(
            typeof(Dictionary<int, int>), new StreamingContext(), out selector);
        Dictionary<int, int> read = (Dictionary<int, int>)surrogate.SetObjectData(
            new Dictionary<int, int>(), info, new StreamingContext(), selector);
        Check.Equal(0, read.Count, "empty from three values");
    }

    public static void Selector()
    {
        CollectionSurrogateSelector selector = new CollectionSurrogateSelector();
        ISurrogateSelector chosen;
        foreach (Type type in new Type[] { typeof(string), typeof(Queue<int>), typeof(List<>) })
        {
            chosen = selector;
            Check.That(selector.GetSurrogate(type, new StreamingContext(), out chosen) == null, "no surrogate: " + type);
            Check.That(chosen == null, "no selector: " + type);
        }
        Check.That(selector.GetSurrogate(typeof(List<int>), new StreamingContext(), out chosen) is ListSurrogate, "list");
        Check.That(chosen == selector, "this selector");
        Check.That(selector.GetSurrogate(typeof(Dictionary<int, string>), new StreamingContext(), out chosen)
                   is DictionarySurrogate<int, string>, "dictionary");
        Check.Throws<NotImplementedException>(() => selector.ChainSelector(new SurrogateSelector()), "chain");
        Check.Throws<NotImplementedException>(() => selector.GetNextSelector(), "next");
    }

    public static void LayerMasks()
    {
        LayerMask mask = 5;
        Check.Equal(5, mask.value, "value");
        Check.Equal(5, (int)mask, "back to int");
        mask.value = 1 << 31;
        Check.Equal(int.MinValue, (int)mask, "the top layer");
        Check.Equal("", LayerMask.LayerToName(32), "past the last layer");
        Check.Equal("", LayerMask.LayerToName(-1), "before the first");
        Check.Equal("", LayerMask.LayerToName(20), "unnamed");
        Check.Equal("Clouds", LayerMask.LayerToName(9), "named");
        Check.Equal(9, LayerMask.NameToLayer("Clouds"), "by name");
        Check.Equal(-1, LayerMask.NameToLayer("no such layer"), "unknown");
    }

    [NameTag("field text")]
    public static int tagged;

    public static void NameTags()
    {
        Check.Equal("field text", new NameTagAttribute("field text").ToString(), "text");
        Check.Equal("Hidden", new NameTagAttribute(NameTag.Hidden).ToString(), "a member's name");
        object[] tags = typeof(ManagedMiscCases).GetField("tagged", System.Reflection.BindingFlags.Public |
            System.Reflection.BindingFlags.Static).GetCustomAttributes(typeof(NameTagAttribute), false);
        Check.Equal("field text", tags[0].ToString(), "applied");
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}
