using System;
using System.Collections;
using System.Collections.Generic;
using MirunEngine;

// Managed user-info values the conversion tests hand to the native side.
public static class UserInfoSamples
{
    public static object Int32Five() { return 5; }
    public static object Int64Big() { return 1L << 40; }
    public static object SingleOneAndHalf() { return 1.5f; }
    public static object DoubleTwoAndHalf() { return 2.5; }
    public static object BooleanTrue() { return true; }
    public static object StringX() { return "x"; }
    public static object Bytes() { return new byte[] { 1, 2, 3 }; }
    public static object MixedArrayList() { return new ArrayList { 1, "y" }; }
    public static object NestedHashtable()
    {
        var inner = new Hashtable();
        inner["k"] = "v";
        var outer = new Hashtable();
        outer["inner"] = inner;
        return outer;
    }
    public static object GenericList() { return new List<int> { 4, 5 }; }
    public static object GenericDictionary() { return new Dictionary<string, int> { { "a", 1 } }; }
    public static object LocalDate() { return new DateTime(2020, 5, 17, 10, 30, 0, DateTimeKind.Local); }
    public static long UniversalTicksOfLocalDate() { return ((DateTime)LocalDate()).ToUniversalTime().Ticks; }

    public static object IntKey() { var t = new Hashtable(); t[1] = "x"; return t; }
    public static object VectorValue() { var t = new Hashtable(); t["v"] = new Vector3(); return t; }
    public static object BytesThenInt() { return new ArrayList { (byte)1, 2 }; }
    public static object NullsSkipped()
    {
        var t = new Hashtable();
        t["n"] = null;
        t["list"] = new ArrayList { null, "kept" };
        return t;
    }
    public static object ByteListLongerThanItsCount() { return new MiscountedByteList(2, 5); }
    public static object ByteListShorterThanItsCount() { return new MiscountedByteList(4, 2); }
    public static object ThrowingList() { return new ThrowingEnumerationList(); }
    // Removals among colliding keys leave buckets marked as removed.
    public static object HashtableAfterRemovals()
    {
        var t = new Hashtable();
        for (int i = 0; i < 200; ++i) t["k" + i] = i;
        for (int i = 0; i < 200; i += 2) t.Remove("k" + i);
        return t;
    }
    public static object EnumerationOrderOf(object table)
    {
        var keys = new ArrayList();
        foreach (DictionaryEntry entry in (Hashtable)table) keys.Add(entry.Key);
        return keys;
    }
}

// A byte list whose count and enumeration disagree.
public class MiscountedByteList : ArrayList
{
    readonly int claimed;
    readonly byte[] yielded;
    public MiscountedByteList(int claimed, int actual)
    {
        this.claimed = claimed;
        yielded = new byte[actual];
        for (int i = 0; i < actual; ++i) yielded[i] = (byte)(i + 7);
    }
    public override int Count { get { return claimed; } }
    public override object this[int index] { get { return yielded[index]; } set { } }
    public override IEnumerator GetEnumerator() { return yielded.GetEnumerator(); }
}

public class ThrowingEnumerationList : ArrayList
{
    public ThrowingEnumerationList() { base.Add("first"); }
    public override IEnumerator GetEnumerator() { throw new InvalidOperationException("enumeration broke"); }
}
