using System;
using MirunEngine;

public enum ByteKind : byte { First, Second, Third }
public enum IntKind { First, Second, Third }
public enum ShortKind : short { First }

public struct PlainPair { public int a, b; }

[Serializable]
public class Inner
{
    public int value = 7;
    public Inner again;
    public string label = "in";
}

// Two classes holding each other: the chain only ends at the nesting limit.
[Serializable] public class LinkA { public int level = 1; public LinkB next; public int after = 2; }
[Serializable] public class LinkB { public int level = 3; public LinkA next; }

public class AccessRules : MonoBehaviour
{
    public int open = 1;
    [SerializeField] int marked = 2;
    int hidden = 3;
    [NonSerialized] public int skipped = 4;
    public static int shared = 5;
    public const int fixedValue = 6;
    public readonly int readOnly = 7;
    public int Sum() { return marked + hidden; }
}

[SerializePrivateVariables]
public class PrivateBase : MonoBehaviour
{
    int baseHidden = 11;
    public int Peek() { return baseHidden; }
}

public class PrivateDerived : PrivateBase
{
    public int derivedOpen = 12;
    int derivedHidden = 13;
    public int PeekDerived() { return derivedHidden; }
}

public class FlagThenNumber : MonoBehaviour
{
    public bool flag = true;
    public int number = 0x01020304;
}

public class EnumFields : MonoBehaviour
{
    public ByteKind small = ByteKind.Third;
    public ShortKind unsupported = ShortKind.First;
    public IntKind wide = IntKind.Second;
}

public class SkippedKinds : MonoBehaviour
{
    public long wide = 1;
    public char letter = 'x';
    public PlainPair pair;
    public uint unsigned = 2;
    public object anything;
    public int last = 9;
}

public class ValueKinds : MonoBehaviour
{
    public Vector3 position;
    public Matrix4x4 matrix;
    public Color32 tint;
    public LayerMask mask;
    public double precise = 2.25;
    public byte small = 200;
    public float ratio = 0.5f;
}

public class ReferenceFields : MonoBehaviour
{
    public Transform target;
    public Camera view;
    public Inner inner;
}

public class DeepChain : MonoBehaviour
{
    public LinkA chain;
    public int tail = 99;
}

public class StyledScript : MonoBehaviour
{
    public GUIStyle style;
}

// Every stored kind at once, for write-read-write checks.
public class EveryKind : MonoBehaviour
{
    public bool flag = true;
    public byte small = 3;
    public int number = -5;
    public float ratio = 1.5f;
    public double precise = -0.125;
    public string text = "text";
    public string missing;
    public ByteKind byteKind = ByteKind.Second;
    public IntKind intKind = IntKind.Third;
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Quaternion rotation;
    public Rect area;
    public Matrix4x4 matrix;
    public Bounds box;
    public Color colour;
    public Color32 tint;
    public LayerMask mask;
    public Transform target;
    public Inner inner;
    public GUIStyle style;
}

public class ArrayFields : MonoBehaviour
{
    public int[] numbers = { 1, 2, 3 };
    public System.Collections.Generic.List<int> counted = new System.Collections.Generic.List<int>(4) { 5, 6 };
    public System.Collections.Generic.List<float> missing;
    public bool[] flags = { true, false, true, true, false };
    public string[] words = { "a", null };
    public Transform[] targets = new Transform[2];
    public Bounds[] boxes = new Bounds[1];
    public double[] wide = { 1.0 };
    public int[][] nested = { new int[] { 1 } };
    public System.Collections.Generic.Dictionary<int, int> table = new System.Collections.Generic.Dictionary<int, int>();
    public Vector3[] points = new Vector3[1];
    public ByteKind[] kinds = { ByteKind.Third };
    public int last = 42;
}

[Serializable] public class Nothing {}

// An engine value array first, for reads from a resource image.
public class PointArrays : MonoBehaviour
{
    public Vector3[] points = new Vector3[0];
    public int last = 3;
}

public class ClassArrays : MonoBehaviour
{
    public Inner[] items = new Inner[2];
    public System.Collections.Generic.List<Inner> listed;
    public Nothing[] empties = new Nothing[1];
    public int last = 8;
}

// The serialization benchmark's script.
public class BenchFields : MonoBehaviour
{
    public int first = 1, second = 2, third = 3;
    public float speed = 1.5f, weight = 2.5f;
    public bool active = true;
    public Vector3 position;
    public string label = "eightchr";
}

public class CurveHolder : MonoBehaviour
{
    public AnimationCurve curve;
    public int after = 5;
}
