using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // An axis-aligned box as its centre and half-size.
    public struct Bounds
    {
        Vector3 m_Center;
        Vector3 m_Extents;

        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = size * 0.5f;
        }

        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }
        public Vector3 size { get { return m_Extents * 2f; } set { m_Extents = value * 0.5f; } }
        public Vector3 min { get { return center - extents; } set { SetMinMax(value, max); } }
        public Vector3 max { get { return center + extents; } set { SetMinMax(min, value); } }

        public void SetMinMax(Vector3 min, Vector3 max)
        {
            extents = (max - min) * 0.5f;
            center = min + extents;
        }

        public void GrowToInclude(Vector3 point)
        {
            SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point));
        }

        public void GrowToInclude(Bounds bounds)
        {
            GrowToInclude(bounds.center - bounds.extents);
            GrowToInclude(bounds.center + bounds.extents);
        }

        public void Expand(float amount)
        {
            amount *= 0.5f;
            extents += new Vector3(amount, amount, amount);
        }

        public void Expand(Vector3 amount)
        {
            extents += amount * 0.5f;
        }

        // Touching faces overlap; a NaN anywhere does not.
        public bool Overlaps(Bounds bounds)
        {
            Vector3 ownMin = min, ownMax = max, otherMin = bounds.min, otherMax = bounds.max;
            if (!(otherMax.x >= ownMin.x) || !(ownMax.x >= otherMin.x))
                return false;
            if (!(otherMax.y >= ownMin.y) || !(ownMax.y >= otherMin.y))
                return false;
            return otherMax.z >= ownMin.z && ownMax.z >= otherMin.z;
        }

        static bool Internal_Contains(Bounds bounds, Vector3 point)
        {
            return INTERNAL_CALL_Internal_Contains(ref bounds, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Contains(ref Bounds bounds, ref Vector3 point);

        // Faces included.
        public bool Contains(Vector3 point)
        {
            return Internal_Contains(this, point);
        }

        static float Internal_SqrDistance(Bounds bounds, Vector3 point)
        {
            return INTERNAL_CALL_Internal_SqrDistance(ref bounds, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_SqrDistance(ref Bounds bounds, ref Vector3 point);

        public float SqrDistance(Vector3 point)
        {
            return Internal_SqrDistance(this, point);
        }

        static bool Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance)
        {
            return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref bounds, out distance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance);

        public bool IntersectRay(Ray ray)
        {
            float discarded;
            return Internal_IntersectRay(ref ray, ref this, out discarded);
        }

        // The distance to the entry point; negative when the ray starts inside.
        public bool IntersectRay(Ray ray, out float distance)
        {
            return Internal_IntersectRay(ref ray, ref this, out distance);
        }

        public override int GetHashCode()
        {
            return center.GetHashCode() ^ (extents.GetHashCode() << 2);
        }

        public override bool Equals(object other)
        {
            if (!(other is Bounds))
                return false;
            Bounds bounds = (Bounds)other;
            return center.Equals(bounds.center) && extents.Equals(bounds.extents);
        }

        public static bool operator ==(Bounds a, Bounds b)
        {
            return a.center == b.center && a.extents == b.extents;
        }

        public static bool operator !=(Bounds a, Bounds b)
        {
            return !(a == b);
        }

        public override string ToString()
        {
            return String.Format("Center: {0}, Extents: {1}", new object[] { m_Center, m_Extents });
        }

        public string ToString(string format)
        {
            return String.Format("Center: {0}, Extents: {1}", m_Center.ToString(format), m_Extents.ToString(format));
        }
    }
}
