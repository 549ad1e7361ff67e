using System;
using System.Collections.Generic;
using MirunEngine;

// Classes and methods whose shape the bridge's type questions are tested on.
public class CountedConstructor
{
    public static int Runs;
    public CountedConstructor() { Runs++; }
}

// Its only constructor takes an argument; the parameterless one is its base's.
public class InheritedConstructorOnly : CountedConstructor
{
    public InheritedConstructorOnly(int unused) {}
}

public class ThrowingConstructor
{
    public ThrowingConstructor() { throw new MirunException("thrown by a constructor"); }
}

public class AttributeSamples
{
    public static List<int> Items;
    public static Dictionary<int, int> Pairs;

    [Obsolete] public void Marked() {}
    public int Plain() { return 0; }
}
