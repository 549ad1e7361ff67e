using System;

namespace MirunEngine
{
    // A point p lies on the plane when Dot(normal, p) + distance is 0, on its
    // positive side when that is above 0.
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public Plane(Vector3 inNormal, float d)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = d;
        }

        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public Vector3 normal
        {
            get { return m_Normal; }
            set { m_Normal = value; }
        }

        public float distance
        {
            get { return m_Distance; }
            set { m_Distance = value; }
        }

        public void SetFromNormalAndPoint(Vector3 inNormal, Vector3 inPoint)
        {
            this = new Plane(inNormal, inPoint);
        }

        public void SetFromThreePoints(Vector3 a, Vector3 b, Vector3 c)
        {
            this = new Plane(a, b, c);
        }

        public float DistanceToPoint(Vector3 p)
        {
            return Vector3.Dot(m_Normal, p) + m_Distance;
        }

        public bool IsOnPositiveSide(Vector3 p)
        {
            return DistanceToPoint(p) > 0f;
        }

        // A point on the plane is on neither side.
        public bool SameSideOfDistance(Vector3 p0, Vector3 p1)
        {
            float d0 = DistanceToPoint(p0);
            float d1 = DistanceToPoint(p1);
            return (d0 > 0f && d1 > 0f) || (d0 < 0f && d1 < 0f);
        }

        // A hit behind the ray's origin writes its negative distance and is no hit.
        public bool IntersectRay(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.direction, m_Normal);
            float b = Vector3.Dot(ray.origin, m_Normal);
            if (Mathf.NearlyEqual(a, 0f))
            {
                enter = 0f;
                return false;
            }
            enter = (-b - m_Distance) / a;
            return enter > 0f;
        }
    }
}
