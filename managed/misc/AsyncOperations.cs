using System;

namespace MirunEngine
{
#pragma warning disable 169
    // Its first field is the reference-counted native operation.
    public class AsyncOperation : YieldInstruction
    {
        IntPtr m_Ptr;
    }
#pragma warning restore 169
    public sealed class AssetBundleCreateRequest : AsyncOperation {}
    public sealed class AssetBundleRequest : AsyncOperation {}
}
