using System;
using System.Runtime.CompilerServices;

// Calls a native function that raises, and reports what reached the script.
public static class NativeRaiser
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Raise(int which);

    public static string Catch(int which)
    {
        try
        {
            return "returned " + Raise(which);
        }
        catch (Exception exception)
        {
            return exception.GetType().FullName + "|" + exception.Message;
        }
    }
}
