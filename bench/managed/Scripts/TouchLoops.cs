using System.Runtime.CompilerServices;
using MirunEngine;

// iPhoneInput.touches read from C#, against the touch internal call called
// five times into a new array of five; the bench makes both reach the same
// native stand-in of five touches.
static class TouchLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern iPhoneTouch GetTouch(int index);

    public static int TouchesProperty(int count)
    {
        int seen = 0;
        for (int i = 0; i < count; ++i)
            seen += iPhoneInput.touches.Length;
        return seen;
    }

    public static int DirectCalls(int count)
    {
        int seen = 0;
        for (int i = 0; i < count; ++i)
        {
            iPhoneTouch[] touches = new iPhoneTouch[5];
            for (int j = 0; j < 5; ++j)
                touches[j] = GetTouch(j);
            seen += touches.Length;
        }
        return seen;
    }
}
