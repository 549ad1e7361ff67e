using System;
using MirunEngine;

static class ValueTypeCases
{
    public static void Vector4Members()
    {
        Check.That(new Vector4(0f, 0f, 0f, 1e-6f).normalized.Equals(Vector4.zero), "too short");
        Check.That(new Vector4(0f, 0f, 0f, 2f).normalized.Equals(new Vector4(0f, 0f, 0f, 1f)), "normalised");
        Check.That(new Vector4(1f, 2f, 3f, 4f) == new Vector4(1f, 2f, 3f, 4.000005f), "tolerant equality");
        Vector4 projected = Vector4.Project(Vector4.one, Vector4.zero);
        Check.That(float.IsNaN(projected.x), "Project onto zero is not a number");
        Check.Throws<IndexOutOfRangeException>(() => { float f = new Vector4()[4]; f += 1f; }, "index 4");
        Check.Throws<IndexOutOfRangeException>(() => { float f = new Vector4()[-1]; f += 1f; }, "index -1");
        Vector3 dropped = new Vector4(1f, 2f, 3f, 4f);
        Check.That(dropped.Equals(new Vector3(1f, 2f, 3f)), "to Vector3");
    }

    public static void RaysAndPlanes()
    {
        Ray ray = new Ray(new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, 5f));
        Check.That(ray.direction.Equals(Vector3.forwardUnit), "direction stored normalised");
        Check.That(ray.GetPoint(2f).Equals(new Vector3(1f, 0f, 2f)), "GetPoint");
        ray.direction = new Vector3(3f, 0f, 0f);
        Check.That(ray.direction.Equals(Vector3.rightUnit), "setter normalises");

        Plane plane = new Plane(new Vector3(0f, 2f, 0f), new Vector3(0f, 3f, 0f));
        Check.That(plane.normal.Equals(Vector3.upUnit) && plane.distance == -3f, "normal and point");
        Check.Equal(0f, plane.DistanceToPoint(new Vector3(0f, 3f, 0f)), "point on plane");
        Plane three = new Plane(Vector3.zero, Vector3.forwardUnit, Vector3.rightUnit);
        Check.That(three.normal.Equals(Vector3.upUnit) && three.distance == 0f, "three points");

        Plane floor = new Plane(Vector3.upUnit, -5f);
        Check.That(!floor.SameSideOfDistance(Vector3.zero, new Vector3(0f, 10f, 0f)), "opposite sides");
        Check.That(floor.SameSideOfDistance(new Vector3(0f, 6f, 0f), new Vector3(0f, 10f, 0f)), "same side");
        Check.That(!floor.SameSideOfDistance(new Vector3(0f, 5f, 0f), new Vector3(0f, 10f, 0f)), "on the plane");

        float enter;
        Check.That(!floor.IntersectRay(new Ray(Vector3.zero, Vector3.rightUnit), out enter) && enter == 0f, "parallel");
        Check.That(!floor.IntersectRay(new Ray(Vector3.zero, Vector3.downUnit), out enter) && enter < 0f, "behind");
        Check.That(floor.IntersectRay(new Ray(Vector3.zero, Vector3.upUnit), out enter) && enter == 5f, "hit");
    }

    public static void Colours()
    {
        Color32 bytes = new Color(1.5f, -0.2f, 0.5f, 1f);
        Check.That(bytes.r == 255 && bytes.g == 0 && bytes.b == 127 && bytes.a == 255, "from Color");
        Color32 black = new Color32(0, 0, 0, 0), white = new Color32(255, 255, 255, 255);
        Check.Equal((byte)127, Color32.Lerp(black, white, 0.5f).g, "Lerp halfway");
        Check.Equal((byte)255, Color32.Lerp(black, white, 2f).b, "Lerp t 2");
        Check.Equal((byte)127, Color32.Lerp(white, black, 0.5f).r, "Lerp down");
        for (int value = 0; value < 256; ++value)
        {
            Color32 original = new Color32((byte)value, (byte)value, (byte)value, (byte)value);
            Color32 back = (Color)original;
            Check.Equal(original.r, back.r, "round trip " + value);
        }
        Check.That(Color.opaqueGray == Color.opaqueGrey, "gray and grey");
        Check.That((Color.opaqueWhite + Color.opaqueWhite).Equals(new Color(2f, 2f, 2f, 2f)), "no clamping");
        Color c = new Color(0.5f, 0.5f, 0.5f, 0.5f), near = new Color(0.5f, 0.500001f, 0.5f, 0.5f);
        Check.That(c == near && !c.Equals(near), "tolerant == but exact Equals");
        Check.Equal(0.5f, c.toLinear.a, "toLinear keeps alpha");
        Check.Near(0.21404114f, c.toLinear.r, 1e-7f, "toLinear");
        Check.Near(0.73536062f, c.toGamma.g, 1e-7f, "toGamma");
        Check.Near(1f, Color.opaqueWhite.luma, 1.2e-7f, "luma of white");
        Check.Equal(((Vector4)c).GetHashCode(), c.GetHashCode(), "hash through Vector4");
        Check.Throws<IndexOutOfRangeException>(() => { float f = new Color()[4]; f += 1f; }, "index 4");
        Check.Equal(0.92156863f, Color.opaqueYellow.g, "yellow's green");
    }
}
