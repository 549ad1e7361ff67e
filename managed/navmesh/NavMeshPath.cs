using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    // A path a script owns; the native path lives from the constructor to the
    // finalizer, the corners are cached until the path is computed again.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath
    {
        internal IntPtr m_Ptr;
        internal Vector3[] m_corners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyNavMeshPath();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Vector3[] CalculateCornersInternal();

        public extern NavMeshPathStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The same array until the path is calculated again or cleared; a
        // cached read makes no further call. The field is read again after
        // the fill instead of taking its result, so the inlined read joins
        // its two branches with no value on the stack to move between them.
        public Vector3[] corners
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                if (m_corners == null)
                    CalculateCorners();
                return m_corners;
            }
        }

        // Fills the cache only when it is empty.
        Vector3[] CalculateCorners()
        {
            if (m_corners == null)
                m_corners = CalculateCornersInternal();
            return m_corners;
        }

        public void ClearCorners()
        {
            m_corners = null;
        }
    }
}
