using System;

namespace MirunEngine
{
    // (x, y) is the minimum corner; width and height keep whatever sign they are given.
    public struct Rect
    {
        float m_XMin, m_YMin, m_Width, m_Height;

        public Rect(float x, float y, float width, float height)
        {
            m_XMin = x;
            m_YMin = y;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect FromMinMax(float minX, float minY, float maxX, float maxY)
        {
            return new Rect(minX, minY, maxX - minX, maxY - minY);
        }

        public void Set(float x, float y, float width, float height)
        {
            m_XMin = x;
            m_YMin = y;
            m_Width = width;
            m_Height = height;
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 center
        {
            get { return new Vector2(x + m_Width / 2f, y + m_Height / 2f); }
            set
            {
                m_XMin = value.x - m_Width / 2f;
                m_YMin = value.y - m_Height / 2f;
            }
        }

        public float left { get { return m_XMin; } }
        public float top { get { return m_YMin; } }
        public float right { get { return m_XMin + m_Width; } }
        public float bottom { get { return m_YMin + m_Height; } }

        // Moving a minimum edge keeps the opposite edge where it was.
        public float minX
        {
            get { return m_XMin; }
            set
            {
                m_Width = (m_XMin + m_Width) - value;
                m_XMin = value;
            }
        }

        public float minY
        {
            get { return m_YMin; }
            set
            {
                m_Height = (m_YMin + m_Height) - value;
                m_YMin = value;
            }
        }

        public float maxX { get { return m_XMin + m_Width; } set { m_Width = value - m_XMin; } }
        public float maxY { get { return m_YMin + m_Height; } set { m_Height = value - m_YMin; } }

        // The far edges are outside.
        public bool Contains(Vector2 point)
        {
            return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
        }

        public bool Contains(Vector3 point)
        {
            return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
        }

        public override int GetHashCode()
        {
            return VectorMath.Bits(x) ^ (VectorMath.Bits(width) << 2) ^ (VectorMath.Bits(y) >> 2) ^
                   (VectorMath.Bits(height) >> 1);
        }

        // Exact, with two NaNs counting as equal.
        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect rect = (Rect)other;
            return x.Equals(rect.x) && y.Equals(rect.y) && width.Equals(rect.width) && height.Equals(rect.height);
        }

        public static bool operator ==(Rect a, Rect b)
        {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        }

        public static bool operator !=(Rect a, Rect b)
        {
            return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
        }

        public override string ToString()
        {
            return String.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", new object[] { x, y, width, height });
        }

        public string ToString(string format)
        {
            return String.Format("(x:{0}, y:{1}, width:{2}, height:{3})", x.ToString(format), y.ToString(format),
                                 width.ToString(format), height.ToString(format));
        }
    }
}
