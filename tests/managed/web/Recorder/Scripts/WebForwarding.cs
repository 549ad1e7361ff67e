using System;
using MirunEngine;

// Managed WWW members on requests without a native side; the recorder stands
// in for the download and answers what the test scripted.
static class WebForwarding
{
    static WWW Request(object self) { return (WWW)self; }

    public static string Text(object w) { return Request(w).text; }
    public static void Texture(object w) { Request(w).texture.ToString(); }
    public static void UnreadableTexture(object w) { Request(w).unreadableTexture.ToString(); }
    public static void AudioClip(object w) { Request(w).audioClip.ToString(); }
    public static void AudioClip2D(object w) { Request(w).GetAudioClip(false).ToString(); }
    public static void StreamedClip(object w) { Request(w).GetAudioClip(true, true).ToString(); }
    public static void Dispose(object w) { Request(w).Dispose(); }
}
