using System.Runtime.CompilerServices;
using MirunEngine;

// Native helpers the binding tests register for their cases.
static class TestCalls
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern Object Wrap(int instanceID);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int NewTransform();
    // The Camera converter's view of the object: its name, or a raise.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string CameraName(Camera camera);
    // The world position of the behaviour's transform, as native code sees it.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float PositionX(MonoBehaviour behaviour);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void RaiseFormatted(string text);
}

// Its one internal call only counts that native code was reached.
class Counted : Object
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Touch();
}

namespace Bindings.Samples
{
    // Records where its game object stood when it woke.
    public class AwakePosition : MonoBehaviour
    {
        public static float AwokeAtX = float.NaN;
        void Awake() { AwokeAtX = TestCalls.PositionX(this); }
    }
}

// What the shared behaviour fixture reads and empties before each test.
static class CallLog
{
    public static string Calls = "";
}

// MirunEngine.Object's two fields in the other order, for the layout check.
[System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
class MovedObject
{
#pragma warning disable 169
    System.IntPtr nativePointer;
    int instanceID;
#pragma warning restore 169
}
