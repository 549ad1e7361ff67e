using System;
using System.Collections;
using System.Reflection;
using System.Runtime.Serialization;
using MirunEngine;
using Object = MirunEngine.Object;

static class WebCases
{
    public static WWW Start(string url)
    {
        WWW www = new WWW(url);
        Check.That(!www.isDone, "not done before the run loop ran");
        Check.Equal(0, www.size, "no size before the end");
        Check.Equal(0, www.bytes.Length, "empty, not null, bytes before the end");
        return www;
    }

    public static bool IsDone(WWW www)
    {
        return www.isDone;
    }

    public static void TheImageHasItsSize(WWW www, int width, int height)
    {
        Check.That(www.error == null, "no error");
        Check.Equal(www.size, www.bytes.Length, "every byte");
        Texture2D texture = www.texture;
        Check.Equal(width, texture.width, "width");
        Check.Equal(height, texture.height, "height");
        Texture2D target = new Texture2D(2, 2);
        www.LoadImageIntoTexture(target);
        Check.Equal(width, target.width, "decoded into a given texture");
        Check.Throws<NullReferenceException>(() => www.LoadImageIntoTexture(null), "no texture");
        Object.DestroyImmediate(texture);
        Object.DestroyImmediate(target);
        www.Dispose();
    }

    public static WWW PostNothing(string url)
    {
        Hashtable headers = new Hashtable();
        headers["X-Kind"] = "empty";
        return new WWW(url, new byte[0], headers);
    }

    public static WWW PostBytes(string url)
    {
        Hashtable headers = new Hashtable();
        headers["X-Kind"] = "bytes";
        return new WWW(url, new byte[] {1, 2, 3}, headers);
    }

    // The native initialisation as the constructors reach it, with the header
    // array as given.
    public static WWW InitWithHeaderArray(string url, string[] pairs)
    {
        WWW www = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
        typeof(WWW).GetMethod("InitWWW", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(www, new object[] {url, new byte[] {7}, pairs});
        return www;
    }

    public static void Dispose(WWW www)
    {
        www.Dispose();
    }

    // The release as the dispose method (cancel) or the finalizer (no cancel) makes it.
    public static void Destroy(WWW www, bool cancel)
    {
        typeof(WWW).GetMethod("DestroyWWW", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(www, new object[] {cancel});
    }

    public static void EveryCallButOggVorbisRaisesOnceDisposed(WWW www)
    {
        www.Dispose();
        Action[] calls = {
            () => GC.KeepAlive(www.isDone), () => GC.KeepAlive(www.progress), () => GC.KeepAlive(www.uploadProgress),
            () => GC.KeepAlive(www.error), () => GC.KeepAlive(www.url), () => GC.KeepAlive(www.responseHeadersString),
            () => GC.KeepAlive(www.threadPriority), () => { www.threadPriority = ThreadPriority.Low; },
            () => GC.KeepAlive(www.size), () => GC.KeepAlive(www.bytes), () => GC.KeepAlive(www.texture),
            () => www.LoadImageIntoTexture(null), () => GC.KeepAlive(www.GetAudioClip(false, false, AudioType.Wave)),
            () => GC.KeepAlive(www.assetBundle), () => www.LoadMirunWeb(),
        };
        for (int i = 0; i < calls.Length; ++i)
            Check.Equal("WWW class has already been disposed.",
                        Check.Throws<NullReferenceException>(calls[i], "call " + i), "call " + i);
        Check.That(www.oggVorbis == null, "oggVorbis");
        www.Dispose();
    }

    public static void ACachedRequestOnlyGivesItsBundle(string url)
    {
        WWW www = WWW.OpenCached(url, 1);
        Check.That(www.bytes == null, "no bytes");
        Check.That(www.texture == null, "no texture");
        www.Dispose();
    }

    public static void AnUntoldAudioTypeGivesNoClip(string url)
    {
        WWW www = new WWW(url);
        Check.That(www.GetAudioClip(false, false, AudioType.Unknown) == null, "no clip");
        www.Dispose();
    }

    public static void OneShotTextDoesNotWait(string url)
    {
        Check.Equal("", WWW.GetURL(url), "not finished at once");
    }
}
