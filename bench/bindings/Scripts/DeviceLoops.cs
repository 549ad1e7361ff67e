using System.Runtime.CompilerServices;
using MirunEngine;

// A camera frame's pixels and a notification's text from C#, against the
// same frame converted natively and internal calls of the same shape that
// return nothing or only make the same string.
static class DeviceLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string EmptyText(LocalNotification notification);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string NewText(LocalNotification notification);

    public static int Pixels32(WebCamTexture texture, Color32[] colors, int count)
    {
        int red = 0;
        for (int i = 0; i < count; ++i)
            red += texture.GetPixels32(colors)[i].r;
        return red;
    }

    public static int AlertBody(LocalNotification notification, int count)
    {
        int length = 0;
        for (int i = 0; i < count; ++i)
            length += notification.alertBody.Length;
        return length;
    }

    public static int AlertBodyNewString(LocalNotification notification, int count)
    {
        int length = 0;
        for (int i = 0; i < count; ++i)
            length += NewText(notification).Length;
        return length;
    }

    public static int AlertBodyEmpty(LocalNotification notification, int count)
    {
        int nulls = 0;
        for (int i = 0; i < count; ++i)
            nulls += EmptyText(notification) == null ? 1 : 0;
        return nulls;
    }
}
