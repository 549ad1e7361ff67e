using MirunEngine;

// Methods native code calls with zero or one argument; floats show as whole
// tenths, which keeps the expected texts free of rounding.
public class CallTarget
{
    public string TakeNothing() { return "nothing"; }
    public string TakeInt(int value) { return "int " + value; }
    public string TakeFloat(float value) { return "float " + (int)(value * 10); }
    public string TakeTwo(int first, int second) { return "two"; }
    public string TakeString(string text) { return "string " + text; }
    public string TakeObject(object value) { return "object " + value; }
    public string TakeTarget(CallTarget target) { return "target " + target.GetType().Name; }
    public string TakeVector(Vector3 value) { return "vector " + (int)(value.x * 10); }
    public string Throw() { throw new MirunException("call failed"); }
    public static string StaticFloat(float value) { return "static float " + (int)(value * 10); }
    public static string FloatText(float value) { return value.ToString(System.Globalization.CultureInfo.InvariantCulture); }
}

public class DerivedCallTarget : CallTarget
{
    public string DerivedOnly() { return "derived"; }
}
