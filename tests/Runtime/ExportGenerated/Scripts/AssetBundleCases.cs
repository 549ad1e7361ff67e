using System;
using MirunEngine;
using Object = MirunEngine.Object;

static class AssetBundleCases
{
    public static AssetBundleCreateRequest CreateFromMemory(byte[] bytes)
    {
        AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(bytes);
        Check.That(request.assetBundle == null, "no bundle before the request is integrated");
        return request;
    }

    public static void AnEndedRequestHasNoBundle(byte[] truncated)
    {
        Check.That(AssetBundle.CreateFromMemory(null) == null, "a null array gives no request");
        AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(truncated);
        Check.That(request.isDone, "done at once");
        Check.Equal(1.0f, request.progress, "progress");
        Check.That(request.assetBundle == null, "no bundle");
    }

    public static AssetBundle TheBundleOffersItsAssets(AssetBundleCreateRequest request)
    {
        Check.That(request.isDone, "done once integrated");
        AssetBundle bundle = request.assetBundle;
        Check.That(bundle != null, "the bundle");
        Check.That(bundle.Contains("MyAsset") && bundle.Contains("MYASSET"), "contains in any case");
        Check.That(!bundle.Contains("MyAsset2"), "exact names");
        Check.Equal("MyAsset", bundle.Load("MyAsset").name, "loaded by name");
        Check.Equal("MyAsset", bundle.Load("myasset", typeof(AnimationClip)).name, "of its class");
        Check.That(bundle.Load("myasset", typeof(GameObject)) == null, "of another class");
        Check.Equal(2, bundle.LoadAll().Length, "both entries");
        Check.Equal(0, bundle.LoadAll(typeof(Texture2D)).Length, "none of another class");
        Check.Equal("MyAsset", bundle.mainAsset.name, "the main asset");
        return bundle;
    }

    public static void RequestsLoadInTheBackground(AssetBundle bundle)
    {
        Check.That(bundle.LoadAsync("missing", typeof(Object)).isDone, "a missing entry is done at once");
        AssetBundleRequest request = bundle.LoadAsync("MyAsset", typeof(AnimationClip));
        Check.Equal("MyAsset", request.asset.name, "its asset, loaded with its bundle, name and type");
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(new AssetBundleRequest().asset), "no bundle");
    }

    public static void UnloadKeepsLoadedAssets(AssetBundle bundle)
    {
        Object asset = bundle.Load("MyAsset");
        bundle.Unload(false);
        Check.That(bundle == null, "the bundle is gone");
        Check.That(asset != null, "its loaded asset stays");
        Check.Equal("MyAsset", asset.name, "unchanged");
        // The type is tested before the receiver, so even a gone bundle raises for it.
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => bundle.Load("x", null), "Load"), "Load");
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => bundle.LoadAll(null), "LoadAll"), "LoadAll");
        Check.Equal("", Check.Throws<NullReferenceException>(() => bundle.Load("x"), "gone"), "the receiver's raise");
    }
}
