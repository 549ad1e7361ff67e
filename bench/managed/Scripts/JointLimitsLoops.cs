using System.Runtime.CompilerServices;
using MirunEngine;

// HingeJoint.limits read and written back from C#, against the two internal
// calls behind it called directly; the bench makes both reach no-ops.
static class JointLimitsLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetLimits(HingeJoint self, out JointLimits value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void SetLimits(HingeJoint self, ref JointLimits value);

    public static int PublicProperty(HingeJoint hinge, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            JointLimits limits = hinge.limits;
            hinge.limits = limits;
        }
        return count;
    }

    public static int DirectCalls(HingeJoint hinge, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            JointLimits limits = new JointLimits();
            GetLimits(hinge, out limits);
            SetLimits(hinge, ref limits);
        }
        return count;
    }

    // What the property's round trips take from the managed heap, in bytes.
    public static long PublicPropertyAllocation(HingeJoint hinge, int count)
    {
        PublicProperty(hinge, 1);
        long before = System.GC.GetAllocatedBytesForCurrentThread();
        PublicProperty(hinge, count);
        return System.GC.GetAllocatedBytesForCurrentThread() - before;
    }
}
