using System;
using MirunEngine;

static class RectBoundsCases
{
    public static void Rects()
    {
        Rect square = new Rect(0f, 0f, 10f, 10f);
        Check.That(square.Contains(new Vector2(0f, 0f)) && square.Contains(new Vector2(9.99f, 5f)), "inside");
        Check.That(!square.Contains(new Vector2(10f, 5f)) && !square.Contains(new Vector2(5f, 10f)), "far edges");
        Check.That(!square.Contains(new Vector2(float.NaN, 5f)), "NaN");
        Check.That(square.Contains(new Vector3(5f, 5f, -100f)), "z ignored");
        Rect negative = new Rect(0f, 0f, -10f, 10f);
        Check.That(!negative.Contains(new Vector2(-5f, 5f)) && !negative.Contains(new Vector2(0f, 5f)), "negative width");

        Rect moved = square;
        moved.minX = 4f;
        Check.That(moved == new Rect(4f, 0f, 6f, 10f), "minX keeps the right edge");
        moved.minY = -2f;
        Check.That(moved == new Rect(4f, -2f, 6f, 12f), "minY keeps the bottom edge");
        moved.maxX = 5f;
        Check.Equal(1f, moved.width, "maxX keeps the left edge");
        moved.center = new Vector2(0f, 0f);
        Check.That(moved == new Rect(-0.5f, -6f, 1f, 12f), "center keeps the size");
        Check.That(Rect.FromMinMax(1f, 2f, 4f, 8f) == new Rect(1f, 2f, 3f, 6f), "from min and max");

        Check.That(new Rect(0f, 0f, 1f, 1f) != new Rect(0f, 0f, 1f, 1.0000001f), "exact ==");
        Rect nan = new Rect(float.NaN, 0f, 1f, 1f), sameNaN = nan;
        Check.That(nan.Equals(sameNaN) && !(nan == sameNaN) && nan != sameNaN, "NaN Equals but not ==");
        Check.That(!square.Equals(new Bounds()), "another type");
        Check.Equal(square.GetHashCode(), new Rect(square).GetHashCode(), "hash of a copy");
    }

    public static void BoundsMembers()
    {
        Bounds box = new Bounds(Vector3.zero, new Vector3(2f, 4f, 6f));
        Check.That(box.extents.Equals(new Vector3(1f, 2f, 3f)), "extents");
        Check.That(box.min.Equals(new Vector3(-1f, -2f, -3f)) && box.max.Equals(new Vector3(1f, 2f, 3f)), "min max");
        box.GrowToInclude(new Vector3(5f, 0f, 0f));
        Check.That(box.min.Equals(new Vector3(-1f, -2f, -3f)) && box.max.Equals(new Vector3(5f, 2f, 3f)), "grown");
        Check.That(box.center.Equals(new Vector3(2f, 0f, 0f)), "grown centre");
        box.Expand(2f);
        Check.That(box.extents.Equals(new Vector3(4f, 3f, 4f)), "expanded");
        box.max = new Vector3(10f, 10f, 10f);
        Check.That(box.min.Equals(new Vector3(-2f, -3f, -4f)), "max keeps min");

        Bounds left = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
        Bounds right = new Bounds(new Vector3(2f, 0f, 0f), new Vector3(2f, 2f, 2f));
        Bounds far = new Bounds(new Vector3(2.5f, 0f, 0f), new Vector3(2f, 2f, 2f));
        Check.That(left.Overlaps(right) && right.Overlaps(left), "sharing a face");
        Check.That(!left.Overlaps(far), "apart");
        Check.That(!left.Overlaps(new Bounds(new Vector3(float.NaN, 0f, 0f), Vector3.one)), "NaN");
        Check.That(left.Contains(new Vector3(1f, 0f, 0f)) && !left.Contains(new Vector3(1.0001f, 0f, 0f)), "face");
        Check.Equal(9f, left.SqrDistance(new Vector3(4f, 0.5f, -0.5f)), "3 beyond +x");
        Check.Equal(0f, left.SqrDistance(Vector3.zero), "inside");

        float distance;
        Check.That(left.IntersectRay(new Ray(Vector3.zero, Vector3.rightUnit), out distance), "from inside");
        Check.Equal(-1f, distance, "negative from inside");
        Check.That(new Bounds(Vector3.zero, Vector3.one).IntersectRay(new Ray(Vector3.zero, Vector3.rightUnit), out distance)
                   && distance == -0.5f, "unit box");
        Check.That(left.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), Vector3.rightUnit), out distance)
                   && distance == 4f, "entry distance");
        Check.That(!left.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), Vector3.leftUnit)), "pointing away");
        Check.That(!left.IntersectRay(new Ray(new Vector3(-5f, 3f, 0f), Vector3.rightUnit)), "passing by");

        Bounds nearly = left;
        nearly.center = new Vector3(0f, 0f, 1e-6f);
        Check.That(nearly == left && !nearly.Equals(left), "== tolerant, Equals exact");
        Check.Equal(left.GetHashCode(), new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f)).GetHashCode(), "hash");
    }
}
